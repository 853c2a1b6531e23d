#!/usr/bin/env bash
# Our -lh5- encoder against jlha on the corpus of bench/archive_bench.sh, as whole processes.
#
#   bench/lh5_bench.sh [RUNS]      RUNS rounds (default 5, at least 5)
#
# 1. Builds trevosa and the authoring library in Release (-O2, no sanitizers) in
#    build-bench/ (shared with bench/archive_bench.sh), and the driver bench/lh5_bench.cpp
#    against the library.
# 2. Takes the corpus and jlha's -lh5- archive of it from build-bench/bench-data/ (runs
#    bench/archive_bench.sh once when they are missing).
# 3. Sizes: every level codes every file; the totals are compared with jlha's coded data of
#    the same files, and the files where ours is larger are counted.
# 4. The archive of `trevosa pack --method lh5` (default level) against jlha's (`jlha co5`) of
#    the whole corpus, in size.
# 5. Times with bench/paired_runs.py, RUNS rounds (at least 5) side by side after a warm-up
#    round: `jlha co5` writing an archive against `trevosa pack --method lh5` writing a segment
#    set and lh5_bench writing the streams at each level; all write to /dev/shm unless
#    BENCH_OUT names a folder. Prints the median times and the median of the rounds' ratios.
# 6. Peak memory of each (/usr/bin/time -v).
# Needs: cmake, ninja, g++, jlha (jlha-utils), python3, GNU time.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$root/build-bench
data=$root/build-bench/bench-data
runs=${1:-5}
out=$(scratch_dir "${BENCH_OUT:-}" trevosa-lh5-bench "$build/lh5-bench-out")

require_tools cmake ninja jlha python3 /usr/bin/time
release_build "$build" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -- trevosa trevosa_author
trevosa=$build/src/tools/trevosa
bench=$build/lh5_bench
link_driver "$build" "$root/bench/lh5_bench.cpp" "$bench" -DNDEBUG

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

echo "== trevosa pack --method lh5 against jlha co5 (archives of the whole corpus)"
rm -rf "$out" && mkdir -p "$out"
jlha cqo5 "$out/jlha.lzh" * > /dev/null
"$trevosa" pack "$out/set" "$data/corpus" --method lh5 --archives "$out/arcs" > /dev/null
jlha_size=$(stat -c %s "$out/jlha.lzh")
pack_size=$(stat -c %s "$out/arcs/corpus.arc")
awk -v j="$jlha_size" -v t="$pack_size" 'BEGIN {
  printf "   jlha co5 %d bytes, trevosa pack %d bytes (%.4f of jlha%s)\n", j, t, t / j, (t > j ? ", LARGER" : "") }'

echo "== timing ($runs rounds, side by side; jlha warmed by a first round)"
python3 "$root/bench/paired_runs.py" --runs "$runs" --warmup 1 --prepare "rm -rf $out/*" \
  --json "$build/lh5-timing.json" \
  --reference "jlha co5" "jlha cqo5 $out/jlha.lzh *" \
  --ours "trevosa pack" "$trevosa pack $out/set $data/corpus --method lh5" \
  --ours "lh5_bench fast" "$bench --level fast --out $out/fast.bin *" \
  --ours "lh5_bench default" "$bench --level default --out $out/default.bin *" \
  --ours "lh5_bench best" "$bench --level best --out $out/best.bin *"

peak_kb() {
  rm -rf "$out" && mkdir -p "$out"
  /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
echo "== peak memory"
echo "   jlha co5           $(peak_kb jlha cqo5 "$out/jlha.lzh" *) KB"
echo "   trevosa pack       $(peak_kb "$trevosa" pack "$out/set" "$data/corpus" --method lh5) KB"
for level in fast default best; do
  printf '   lh5_bench %-8s %s KB\n' "$level" "$(peak_kb "$bench" --level "$level" --out "$out/$level.bin" *)"
done
rm -rf "$out"
