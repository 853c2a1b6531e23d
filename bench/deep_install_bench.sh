#!/usr/bin/env bash
# A whole headless install of a deep tree of real files (about 5,600 files in 550 folders, nine
# levels, 81 MB, taken from /usr/include), against unpacking the same -lh5- data with lhasa and
# copying it into place; on a memory file system and on the disk, side by side.
#
#   bench/deep_install_bench.sh [RUNS]      RUNS per command and place (default 5, at least 5)
#
# 1. Builds trevosa and setup in Release (-O2, no sanitizers) in build-install-bench/.
# 2. bench/make_deep_payload.py takes the files (DEEP_SOURCE, default /usr/include; DEEP_MB,
#    default 81), trevosa packs them as one LH5 segment set and jlha packs them as ref.lzh.
# 3. For each place (/dev/shm, then DEEP_DISK_DIR, default build-install-bench/deep-work), a
#    fresh simulated machine with the set in C:\Setup, and hyperfine, each run on a fresh copy of
#    the machine (copied and synced in --prepare, not timed; bench/common.sh time_install):
#      setup:     setup --machine M --cwd C:\Setup --script walk.script
#      reference: lhasa -x ref.lzh into a scratch folder, cp -r into the target, rm the scratch
# 4. Prints the medians and their ratio per place (goal: setup at most 1.3 times the reference).
# Needs: cmake, ninja, g++, jlha (jlha-utils), lhasa, hyperfine, python3.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$root/build-install-bench
runs=${1:-5}
[ "$runs" -ge 5 ] || { echo "deep_install_bench: at least 5 runs" >&2; exit 2; }

require_tools cmake ninja jlha lhasa hyperfine python3
release_build "$build" -DTREVOSA_TESTS=OFF -- trevosa setup
trevosa=$build/src/tools/trevosa
setup=$build/src/app/setup

dist=$build/deep-distribution
if [ ! -f "$dist/ref.lzh" ]; then
  echo "== distribution"
  rm -rf "$dist"
  python3 "$root/bench/make_deep_payload.py" "$dist" "${DEEP_SOURCE:-/usr/include}" "${DEEP_MB:-81}"
  pack_distribution "$dist"
fi

places=()
[ -d /dev/shm ] && [ -w /dev/shm ] && places+=("tmpfs:/dev/shm/trevosa-deep-bench")
places+=("disk:${DEEP_DISK_DIR:-$build/deep-work}")

# Sets up a fresh machine in $1, checks one install, and times both commands into $1/timing.json.
bench_in() {
  local work=$1
  install_machine "$work" "$dist"
  check_install "$work" "$dist"
  time_install "$work" "$dist" "$runs" > /dev/null
  rm -rf "$work/m" "$work/ref-target" "$work/ref-tmp"
}

reports=()
for place in "${places[@]}"; do
  echo "== ${place%%:*}: ${place#*:} ($runs runs each)"
  bench_in "${place#*:}"
  reports+=("${place%%:*}" "${place#*:}/timing.json")
done

python3 - "$(find "$dist/payload" -type f | wc -l)" "$(find "$dist/payload/Suite" -mindepth 1 -type d | wc -l)" \
  "$(du -sb "$dist/payload" | cut -f1)" "${reports[@]}" <<'PY'
import json, statistics, sys
files, folders, size, rest = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
columns = []
for name, path in zip(rest[::2], rest[1::2]):
    results = {r["command"]: r["times"] for r in json.load(open(path))["results"]}
    setup = statistics.median(results["setup"])
    ref = statistics.median(results["lhasa -x + cp -r"])
    columns.append((name, setup, ref, len(results["setup"])))
print("== result")
print(f"   payload {files} files in {folders} folders, {size / 1e6:.1f} MB")
print("   " + " " * 24 + "".join(f"{name:>12}" for name, *_ in columns))
print("   " + "setup median (s)".ljust(24) + "".join(f"{s:12.3f}" for _, s, _, _ in columns))
print("   " + "lhasa -x + cp -r (s)".ljust(24) + "".join(f"{r:12.3f}" for _, _, r, _ in columns))
print("   " + "ratio of medians".ljust(24) + "".join(f"{s / r:12.2f}" for _, s, r, _ in columns))
print(f"   ({columns[0][3]} runs each; goal: at most 1.30)")
PY
