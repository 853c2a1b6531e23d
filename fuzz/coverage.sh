#!/usr/bin/env bash
# What the fuzz inputs reach: replays every target's seeds, regressions and (when given) the
# campaign's corpus through a build with clang's source coverage, and prints per target the
# lines it covers of the source files it reaches.
#
#   fuzz/coverage.sh [REGEX]      REGEX: only the targets whose name matches (default all)
#
#   TREVOSA_FUZZ_CORPUS=DIR           replay DIR/<name>/ too (the campaign's corpus)
#   TREVOSA_FUZZ_COVERAGE_BUILD=DIR   the coverage build (default build-fuzz-cov)
#
# Per target, <build>/coverage/<name>.txt lists every reached file of src/ (covered lines, lines),
# and <build>/coverage/<name>.lines the code no input reached inside the functions they do enter.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TREVOSA_FUZZ_COVERAGE_BUILD:-$root/build-fuzz-cov}
only=${1:-.}

for tool in clang++ llvm-profdata llvm-cov; do
  command -v "$tool" > /dev/null ||
    { echo "fuzz/coverage.sh: $tool is needed (apt-get install clang llvm)" >&2; exit 1; }
done

if [ ! -f "$build/build.ninja" ]; then
  # No sanitizers: they change nothing in what is reached, and the replay is faster without.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTREVOSA_FUZZ=ON \
    -DCMAKE_C_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" > /dev/null
fi

mapfile -t corpus_dirs < <(find "$root/fuzz" -mindepth 3 -maxdepth 3 -type d -path '*/corpus/*' | sort)
targets=() dirs=()
for d in "${corpus_dirs[@]}"; do
  name=$(basename "$d")
  [[ "$name" =~ $only ]] || continue
  targets+=("$name") dirs+=("$d")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz/coverage.sh: no target matches $only"; exit 1; }
ninja -C "$build" "${targets[@]}" > /dev/null

out="$build/coverage"
mkdir -p "$out"
printf '%-26s %8s %8s %7s  %s\n' target covered lines share "files reached"
for i in "${!targets[@]}"; do
  name=${targets[$i]} d=${dirs[$i]}
  area_dir=$(dirname "$(dirname "$d")")
  bin=$(find "$build/fuzz" -type f -name "$name" -perm -u+x | head -n 1)
  inputs=("$d")
  [ -d "$area_dir/regressions/$name" ] && inputs+=("$area_dir/regressions/$name")
  [ -n "${TREVOSA_FUZZ_CORPUS:-}" ] && [ -d "$TREVOSA_FUZZ_CORPUS/$name" ] && inputs+=("$TREVOSA_FUZZ_CORPUS/$name")
  rm -f "$out/$name".*.profraw
  LLVM_PROFILE_FILE="$out/$name.%p.profraw" "$bin" -runs=0 -rss_limit_mb=4096 -timeout=60 "${inputs[@]}" \
    > "$out/$name.log" 2>&1 || { echo "FAIL $name: the replay failed, see $out/$name.log"; continue; }
  llvm-profdata merge -sparse "$out/$name".*.profraw -o "$out/$name.profdata"
  rm -f "$out/$name".*.profraw
  llvm-cov export "$bin" -instr-profile="$out/$name.profdata" > "$out/$name.json"
  python3 - "$out/$name.json" "$root/src/" "$out/$name.txt" "$out/$name.lines" <<'PY'
import json, sys
export, src, reached_out, missed_out = sys.argv[1:5]
data = json.load(open(export))["data"][0]
# Only the product's own files, and only those the inputs reach at all.
with open(reached_out, "w") as out:
    for f in sorted(data["files"], key=lambda f: f["filename"]):
        lines = f["summary"]["lines"]
        if f["filename"].startswith(src) and lines["covered"] > 0:
            out.write(f"{f['filename'][len(src):]} {lines['covered']} {lines['count']}\n")
# The code no input reached inside functions the inputs do enter: the branches the fuzzing misses.
sources = {}
missed = set()
for fn in data["functions"]:
    if fn["count"] == 0:
        continue
    for start, _, end, _, count, file_id, _, kind in fn["regions"]:
        name = fn["filenames"][file_id]
        if count == 0 and kind == 0 and name.startswith(src):
            missed.add((name[len(src):], start, end))
with open(missed_out, "w") as out:
    for name, start, end in sorted(missed):
        if name not in sources:
            sources[name] = open(src + name, errors="replace").read().split("\n")
        out.write(f"{name}:{start}-{end}: {sources[name][start - 1].strip()}\n")
PY
  awk -v name="$name" '{ covered += $2; lines += $3; files++ }
    END { printf "%-26s %8d %8d %6.1f%%  %d\n", name, covered, lines, lines ? 100 * covered / lines : 0, files }' \
    "$out/$name.txt"
done
