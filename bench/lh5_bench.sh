#!/usr/bin/env bash
# Our -lh5- encoder against jlha on the corpus of bench/archive_bench.sh, as whole processes.
#
#   bench/lh5_bench.sh [RUNS]      RUNS per command (default 3)
#
# 1. Builds the authoring library in Release (-O2, no sanitizers) in build/release/ and the
#    driver bench/lh5_bench.cpp against it.
# 2. Takes the corpus and jlha's -lh5- archive of it from build-bench/bench-data/ (runs
#    bench/archive_bench.sh once when they are missing).
# 3. Sizes: every level codes every file; the totals are compared with jlha's coded data of
#    the same files, and the files where ours is larger are counted.
# 4. hyperfine: `jlha c` (its default method is -lh5-) writing an archive against lh5_bench
#    writing the streams, each level; both write to /dev/shm unless BENCH_OUT names a folder.
# 5. Peak memory of each (/usr/bin/time -v).
# Needs: cmake, ninja, g++, jlha (jlha-utils), hyperfine, python3, GNU time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
data=$root/build-bench/bench-data
runs=${1:-3}
if [ -z "${BENCH_OUT:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  out=/dev/shm/trevosa-lh5-bench
else
  out=${BENCH_OUT:-$build/lh5-bench-out}
fi

for tool in cmake ninja jlha hyperfine python3 /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "lh5_bench: $tool is missing" >&2; exit 1; }
done

echo "== build (Release, -O2)"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
ninja -C "$build" -j2 trevosa_author > /dev/null
bench=$build/lh5_bench
c++ -std=c++20 -O2 -DNDEBUG -I"$root/src" "$root/bench/lh5_bench.cpp" \
  "$build/src/author/libtrevosa_author.a" "$build/src/compress/libtrevosa_compress.a" \
  "$build/src/platform/libtrevosa_platform.a" "$build/src/base/libtrevosa_base.a" -o "$bench"

if [ ! -f "$data/corpus.lzh" ]; then
  echo "== corpus (bench/archive_bench.sh)"
  "$root/bench/archive_bench.sh" 1 > /dev/null
fi
cd "$data/corpus"
echo "== sizes ($(ls | wc -l) files, $(du -sb . | cut -f1) bytes)"
for level in fast default best; do
  echo "-- $level"
  "$bench" --level "$level" --compare "$data/corpus.lzh" * | sed 's/^/   /'
done

echo "== timing ($runs runs each)"
mkdir -p "$out"
hyperfine --warmup 1 --runs "$runs" --export-json "$build/lh5-timing.json" --prepare "rm -f $out/*" \
  -n "jlha c" "jlha cq $out/jlha.lzh *" \
  -n "lh5_bench fast" "$bench --level fast --out $out/fast.bin *" \
  -n "lh5_bench default" "$bench --level default --out $out/default.bin *" \
  -n "lh5_bench best" "$bench --level best --out $out/best.bin *"

peak_kb() {
  /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
echo "== peak memory"
echo "   jlha c             $(peak_kb jlha cq "$out/jlha.lzh" *) KB"
for level in fast default best; do
  printf '   lh5_bench %-8s %s KB\n' "$level" "$(peak_kb "$bench" --level "$level" --out "$out/$level.bin" *)"
done
rm -rf "$out"

python3 - "$build/lh5-timing.json" <<'PY'
import json, statistics, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
jlha = statistics.median(results["jlha c"]["times"])
print("== result (median wall time)")
print(f"   jlha c             {jlha:7.3f} s")
for level in ("fast", "default", "best"):
    t = statistics.median(results[f"lh5_bench {level}"]["times"])
    print(f"   lh5_bench {level:8} {t:7.3f} s   {jlha / t:5.2f}x faster than jlha")
PY
