#!/usr/bin/env bash
# Replays the seed corpus of every fuzz target of the project, then fuzzes each target briefly.
#
#   fuzz/replay.sh [SECONDS]       SECONDS: fuzzing time shared by all targets (default 60)
#
# A target is any fuzz/<area>/corpus/<name>/ folder whose <name> is a target built by
# fuzz/<area>/CMakeLists.txt. Inputs that once failed can be kept in fuzz/<area>/regressions/<name>/
# and are replayed too. Builds with clang, libFuzzer, ASan and UBSan in $TREVOSA_FUZZ_BUILD
# (default build-fuzz). New inputs found on the way go to a scratch folder, never into the repo.
# Exits 1 when a target crashes, leaks or times out; the failing input is kept in
# $TREVOSA_FUZZ_BUILD/fuzz-artifacts/<name>/.
#
# For long campaigns run in the background:
#   TREVOSA_FUZZ_CORPUS=DIR   keep the inputs found in DIR/<name>/ and start from them next time
#   TREVOSA_FUZZ_ONLY=REGEX   fuzz only the targets whose name matches
#   TREVOSA_FUZZ_LEDGER=FILE  append "<name> <cpu seconds> <runs>" per target, to add up the hours
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TREVOSA_FUZZ_BUILD:-$root/build-fuzz}
budget=${1:-60}

command -v clang++ > /dev/null || { echo "fuzz/replay.sh: clang++ is needed (apt-get install clang)" >&2; exit 1; }

mapfile -t corpus_dirs < <(find "$root/fuzz" -mindepth 3 -maxdepth 3 -type d -path '*/corpus/*' | sort)
if [ ${#corpus_dirs[@]} -eq 0 ]; then
  echo "fuzz/replay.sh: no fuzz corpus found"
  exit 0
fi
targets=()
only=${TREVOSA_FUZZ_ONLY:-.}
kept=()
for d in "${corpus_dirs[@]}"; do
  [[ "$(basename "$d")" =~ $only ]] && kept+=("$d")
done
corpus_dirs=("${kept[@]}")
for d in "${corpus_dirs[@]}"; do targets+=("$(basename "$d")"); done

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTREVOSA_FUZZ=ON -DTREVOSA_SANITIZE=ON > /dev/null
fi
ninja -C "$build" -j2 "${targets[@]}"

per_target=$(( budget / ${#targets[@]} ))
[ "$per_target" -lt 3 ] && per_target=3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0 passed=0

for d in "${corpus_dirs[@]}"; do
  name=$(basename "$d")
  area_dir=$(dirname "$(dirname "$d")")
  bin=$(find "$build/fuzz" -type f -name "$name" -perm -u+x | head -n 1)
  if [ -z "$bin" ]; then
    echo "FAIL $name: not built"
    failed=$((failed + 1))
    continue
  fi
  seeds=("$d")
  [ -d "$area_dir/regressions/$name" ] && seeds+=("$area_dir/regressions/$name")
  artifacts="$build/fuzz-artifacts/$name"
  found="$scratch/$name/new"
  [ -n "${TREVOSA_FUZZ_CORPUS:-}" ] && found="$TREVOSA_FUZZ_CORPUS/$name"
  mkdir -p "$scratch/$name" "$found" "$artifacts"
  log="$scratch/$name/log"
  if ! "$bin" -runs=0 -rss_limit_mb=2048 -timeout=10 "${seeds[@]}" > "$log" 2>&1; then
    echo "FAIL $name: a seed input fails"; tail -n 30 "$log"
    failed=$((failed + 1))
    continue
  fi
  TIMEFORMAT='%U %S'
  if ! { time "$bin" -max_total_time="$per_target" -max_len=16384 -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$artifacts/" "$found" "${seeds[@]}" > "$log" 2>&1 ; } 2> "$scratch/$name/cpu"; then
    echo "FAIL $name: fuzzing found a failing input"; tail -n 30 "$log"
    ls "$artifacts"
    failed=$((failed + 1))
    continue
  fi
  runs=$(grep -oE 'Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' || echo "?")
  if [ -n "${TREVOSA_FUZZ_LEDGER:-}" ]; then
    echo "$name $(awk '{ print $1 + $2 }' "$scratch/$name/cpu") $runs" >> "$TREVOSA_FUZZ_LEDGER"
  fi
  echo "ok   $name: seeds replayed, ${runs} runs in ${per_target}s"
  passed=$((passed + 1))
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
