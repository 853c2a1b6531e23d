#!/bin/sh
# Segmented unpack against plain expansion: the same archives once as a set of 1.44 MB
# segments unpacked with "trevosa unpack", once unsplit, each expanded with "trevosa expand".
# Prints the best of several runs of each and their ratio.
#
#   bench/segment_bench.sh [ARCHIVE...]        RUNS=n sets the runs of each (default 5)
#
# Without arguments it takes the corpus of the archive benchmark (build-bench/bench-data/
# corpus.qva, made by bench/archive_bench.sh: about 80 MB of -lh5- coded files), running that
# benchmark first when jlha and lhasa are at hand. Otherwise the corpus is made here: the
# repository's source tree and the demo payload, each packed into one archive with LZH.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-segment-bench"
work="$build/segment-bench"
runs=${RUNS:-5}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTREVOSA_TESTS=OFF >/dev/null
ninja -C "$build" trevosa >/dev/null
trevosa="$build/src/tools/trevosa"

rm -rf "$work"
mkdir -p "$work/arcs"
shared_corpus="$here/build-bench/bench-data/corpus.qva"
if [ $# -eq 0 ] && [ ! -f "$shared_corpus" ] && command -v jlha >/dev/null 2>&1 && command -v lhasa >/dev/null 2>&1 &&
  command -v hyperfine >/dev/null 2>&1; then
  echo "== making the archive benchmark's corpus (bench/archive_bench.sh)"
  "$here/bench/archive_bench.sh" 1 >/dev/null
fi
if [ $# -eq 0 ] && [ -f "$shared_corpus" ]; then
  set -- "$shared_corpus"
fi
if [ $# -gt 0 ]; then
  for arc in "$@"; do cp "$arc" "$work/arcs/"; done
  "$trevosa" pack "$work/set" "$work/arcs"/* >/dev/null
else
  echo "== no archive benchmark corpus: using the repository sources and the demo payload"
  mkdir -p "$work/src"
  cp -R "$here/src" "$work/src/trevosa-src"
  cp -R "$here/samples/demo-app" "$work/src/demo-app"
  c++ -std=c++17 -O2 -o "$work/make_demo_assets" "$here/samples/make_demo_assets.cpp"
  "$work/make_demo_assets" "$work/src/demo-app"
  "$trevosa" pack "$work/set" "$work/src/trevosa-src" "$work/src/demo-app" --archives "$work/arcs" >/dev/null
fi

now() { date +%s%N; }

expand_all() {
  for arc in "$work/arcs"/*; do
    name=$(basename "$arc")
    "$trevosa" expand "$arc" "$work/out-expand/${name%.*}" >/dev/null
  done
}

best_expand=0
best_unpack=0
i=0
while [ "$i" -lt "$runs" ]; do
  rm -rf "$work/out-expand" "$work/out-unpack"
  t0=$(now); expand_all; t1=$(now)
  "$trevosa" unpack "$work/set" "$work/out-unpack" >/dev/null; t2=$(now)
  e=$((t1 - t0)); u=$((t2 - t1))
  if [ "$best_expand" -eq 0 ] || [ "$e" -lt "$best_expand" ]; then best_expand=$e; fi
  if [ "$best_unpack" -eq 0 ] || [ "$u" -lt "$best_unpack" ]; then best_unpack=$u; fi
  i=$((i + 1))
done

arc_bytes=$(cat "$work/arcs"/* | wc -c | tr -d ' ')
segments=$(ls "$work/set" | wc -l | tr -d ' ')
out_bytes=$(find "$work/out-unpack" -type f -exec cat {} + | wc -c | tr -d ' ')
echo "corpus: $(ls "$work/arcs" | wc -l | tr -d ' ') archive(s), $arc_bytes bytes, $out_bytes bytes expanded; $segments segment(s)"
awk -v e="$best_expand" -v u="$best_unpack" -v n="$runs" 'BEGIN {
  printf "trevosa expand (unsplit): %8.1f ms   (best of %d)\n", e / 1e6, n
  printf "trevosa unpack (set):     %8.1f ms   (best of %d)\n", u / 1e6, n
  printf "ratio unpack / expand:    %8.3f\n", u / e
}'
