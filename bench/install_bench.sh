#!/usr/bin/env bash
# A whole install, from segment files to installed files, uninstall log, registration and
# clean-up, against unpacking the same -lh5- data with lhasa and copying it into place.
#
#   bench/install_bench.sh [RUNS]      RUNS per command (default 7)
#
# 1. Builds trevosa, setup and the payload generator in Release (-O2, no sanitizers) in
#    build-install-bench/.
# 2. Generates the distribution (bench/make_install_payload.cpp: about 80 MB in 5,000 files,
#    the same bytes every time), packs it as one LH5 segment set (trevosa pack --method lh5)
#    and puts set, setup.exe and both configuration files into C:\Setup\ of a fresh simulated
#    machine. The same files are packed by jlha into ref.lzh, the same -lh5- coder.
# 3. hyperfine, each run on a fresh copy of the machine (copied in --prepare, not timed;
#    bench/common.sh time_install):
#      setup:     setup --machine M --cwd C:\Setup --script walk.script
#                 (welcome, directory, shortcuts, summary, install, Finished)
#      reference: lhasa -x ref.lzh into a scratch folder, cp -r into the target, rm the scratch
# 4. Prints the medians and their ratio (goal: setup at most 1.3 times the reference).
# The work folders lie on /dev/shm when there is one (BENCH_DIR names another), so that the
# figures are those of the programs, not of the disk's write-back.
# Needs: cmake, ninja, g++, jlha (jlha-utils), lhasa, hyperfine, python3.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$root/build-install-bench
runs=${1:-7}
work=$(scratch_dir "${BENCH_DIR:-}" trevosa-install-bench "$build/work")

require_tools cmake ninja jlha lhasa hyperfine python3
release_build "$build" -DTREVOSA_TESTS=OFF -- trevosa setup
trevosa=$build/src/tools/trevosa
setup=$build/src/app/setup
c++ -std=c++17 -O2 -o "$build/make_install_payload" "$root/bench/make_install_payload.cpp"

dist=$build/distribution
if [ ! -f "$dist/ref.lzh" ]; then
  echo "== distribution"
  rm -rf "$dist"
  "$build/make_install_payload" "$dist" "$root/bench/install_cfg.template"
  pack_distribution "$dist"
fi

echo "== machine"
install_machine "$work" "$dist"

echo "== check: one install gives the payload byte for byte"
check_install "$work" "$dist"
installed="$work/m/c/Program Files/Bench Suite"
for f in setup.exe install.cfg finstall.cfg uninstaller.cfg; do
  [ -f "$installed/$f" ] || { echo "install_bench: $f is missing from the installed folder" >&2; exit 1; }
done
if ls "$work/m/c/WINDOWS/Temp" | grep -q trevosa_; then
  echo "install_bench: the work directory was left behind" >&2
  exit 1
fi

echo "== timing ($runs runs each)"
time_install "$work" "$dist" "$runs"

python3 - "$work/timing.json" "$(du -sb "$dist/payload" | cut -f1)" "$(ls "$dist/set" | wc -l)" <<'PY'
import json, statistics, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
setup = statistics.median(results["setup"]["times"])
ref = statistics.median(results["lhasa -x + cp -r"]["times"])
print("== result")
print(f"   payload {int(sys.argv[2]) / 1e6:.1f} MB, {sys.argv[3]} segment(s)")
print(f"   setup             median {setup:6.3f} s")
print(f"   lhasa -x + cp -r  median {ref:6.3f} s")
print(f"   median ratio setup / reference: {setup / ref:.2f} (goal: at most 1.30)")
PY
rm -rf "$work/m" "$work/ref-target" "$work/ref-tmp"
