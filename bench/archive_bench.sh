#!/usr/bin/env bash
# Times `trevosa expand` against `lhasa -t` on the same -lh5- coded data, as whole processes.
#
#   bench/archive_bench.sh [RUNS]      RUNS rounds (default 7, at least 5)
#
# 1. Builds trevosa in Release (-O2, no sanitizers) in build-bench/.
# 2. Gathers a corpus of about 80 MB from this machine: text (headers, documentation, scripts)
#    and binaries (programs, shared libraries); already-compressed files are left out.
# 3. Packs it with jlha as -lh5- (corpus.lzh), and carries the same coded streams into an
#    archive of our format (corpus.qva) with bench/lzh_to_archive.
# 4. Times `lhasa -t corpus.lzh` (decode and CRC test, writes nothing) against
#    `trevosa expand corpus.qva OUT` (decode, checksum test, writes every file; OUT is on
#    /dev/shm unless BENCH_OUT names another folder) and `trevosa expand corpus.qva --test`
#    (decode and checksum test, writes nothing) with bench/paired_runs.py: RUNS rounds (at
#    least 5) of one run of each, side by side; prints the median times and the median of the
#    rounds' ratios, in wall time and in processor time. Then `lhasa -x` against
#    `trevosa expand`, both writing every file into the same kind of folder.
# 5. Prints the peak memory of each (/usr/bin/time -v).
# Needs: cmake, ninja, g++, jlha (jlha-utils), lhasa, python3, GNU time.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$root/build-bench
work=$build/bench-data
runs=${1:-7}
# Where trevosa writes the files (lhasa -t writes nothing); BENCH_OUT=$work/out measures with
# the disk.
out=$(scratch_dir "${BENCH_OUT:-}" trevosa-bench-out "$work/out")
target_mb=${BENCH_CORPUS_MB:-80}

require_tools cmake ninja jlha lhasa python3 /usr/bin/time
release_build "$build" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -- trevosa trevosa_author
trevosa=$build/src/tools/trevosa
link_driver "$build" "$root/bench/lzh_to_archive.cpp" "$build/lzh_to_archive"

mkdir -p "$work"
if [ ! -f "$work/corpus.lzh" ]; then
  echo "== corpus (${target_mb} MB)"
  rm -rf "$work/corpus"
  mkdir -p "$work/corpus"
  half=$(( target_mb * 1024 * 1024 / 2 ))
  skip='\.(gz|xz|bz2|zst|lz4|zip|jar|png|jpg|jpeg|gif|svgz|woff2?)$'
  copy() {  # copy PREFIX LIMIT DIRS... : sorted files of 1 KB to 8 MB until LIMIT bytes
    local prefix=$1 limit=$2 total=0 n=0 size
    shift 2
    while IFS= read -r f; do
      size=$(stat -c %s "$f")
      [ $((total + size)) -gt "$limit" ] && continue
      n=$((n + 1))
      cp "$f" "$work/corpus/$(printf '%s%05d' "$prefix" "$n")"
      total=$((total + size))
      [ "$total" -ge $((limit - 4096)) ] && break
    done < <(find "$@" -type f -size +1k -size -8M 2>/dev/null | grep -v -E "$skip" | LC_ALL=C sort)
    echo "   $prefix: $n files, $total bytes"
  }
  copy t "$half" /usr/include /usr/share/doc /usr/lib/python3 /usr/share/perl5 /usr/share/perl
  copy b "$half" /usr/bin /usr/lib/x86_64-linux-gnu /usr/lib/gcc /usr/libexec
  echo "== jlha (-lh5-)"
  (cd "$work/corpus" && jlha cqo5 ../corpus.lzh * > /dev/null)
fi
"$build/lzh_to_archive" "$work/corpus.lzh" "$work/corpus" "$work/corpus.qva"
ls -l "$work/corpus.lzh" "$work/corpus.qva" | awk '{print "   " $5, $9}'
lhasa -t "$work/corpus.lzh" > /dev/null

echo "== check: trevosa expand gives the corpus byte for byte"
rm -rf "$out"
"$trevosa" expand "$work/corpus.qva" "$out" > /dev/null
diff -r -q "$work/corpus" "$out"

echo "== timing ($runs rounds, side by side)"
python3 "$root/bench/paired_runs.py" --runs "$runs" --warmup 1 --prepare "rm -rf $out" \
  --json "$work/timing.json" \
  --reference "lhasa -t" "lhasa -t $work/corpus.lzh" \
  --ours "trevosa expand" "$trevosa expand $work/corpus.qva $out" \
  --ours "trevosa expand --test" "$trevosa expand $work/corpus.qva --test"

echo "== timing, both writing the files ($runs rounds, side by side)"
python3 "$root/bench/paired_runs.py" --runs "$runs" --warmup 1 --prepare "rm -rf $out $out-lhasa" \
  --json "$work/timing-writing.json" \
  --reference "lhasa -x" "lhasa -xq2fw=$out-lhasa $work/corpus.lzh" \
  --ours "trevosa expand" "$trevosa expand $work/corpus.qva $out"
rm -rf "$out-lhasa"

peak_kb() {
  rm -rf "$out"
  /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
lhasa_kb=$(peak_kb lhasa -t "$work/corpus.lzh")
trevosa_kb=$(peak_kb "$trevosa" expand "$work/corpus.qva" "$out")
rm -rf "$out"
mb=$(du -sb "$work/corpus" | cut -f1)
echo "== result"
awk -v b="$mb" -v l="$lhasa_kb" -v t="$trevosa_kb" 'BEGIN {
  printf "   corpus %.1f MB; peak memory: lhasa -t %.1f MiB, trevosa expand %.1f MiB\n", b / 1e6, l / 1024, t / 1024 }'
