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
# 3. hyperfine, each run on a fresh copy of the machine (copied in --prepare, not timed):
#      setup:     setup --machine M --cwd C:\Setup --script walk.script
#                 (welcome, directory, shortcuts, summary, install, Finished)
#      reference: lhasa -x ref.lzh into a scratch folder, cp -r into the target, rm the scratch
# 4. Prints the medians and their ratio (goal: setup at most 1.3 times the reference).
# The work folders lie on /dev/shm when there is one (BENCH_DIR names another), so that the
# figures are those of the programs, not of the disk's write-back.
# Needs: cmake, ninja, g++, jlha (jlha-utils), lhasa, hyperfine, python3.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-install-bench
runs=${1:-7}
if [ -z "${BENCH_DIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work=/dev/shm/trevosa-install-bench
else
  work=${BENCH_DIR:-$build/work}
fi

for tool in cmake ninja jlha lhasa hyperfine python3; do
  command -v "$tool" > /dev/null || { echo "install_bench: $tool is missing" >&2; exit 1; }
done

echo "== build (Release, -O2)"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTREVOSA_TESTS=OFF > /dev/null
fi
ninja -C "$build" -j2 trevosa setup > /dev/null
trevosa=$build/src/tools/trevosa
setup=$build/src/app/setup
c++ -std=c++17 -O2 -o "$build/make_install_payload" "$root/bench/make_install_payload.cpp"

dist=$build/distribution
if [ ! -f "$dist/ref.lzh" ]; then
  echo "== distribution"
  rm -rf "$dist"
  "$build/make_install_payload" "$dist"
  "$trevosa" pack "$dist/set" "$dist/payload=c:\\*.*" --method lh5 | tail -n 1
  (cd "$dist/payload" && jlha cqo5 ../ref.lzh Suite > /dev/null)
fi

echo "== machine"
rm -rf "$work"
mkdir -p "$work"
"$trevosa" machine init "$work/m0" > /dev/null
mkdir -p "$work/m0/c/Setup"
cp "$dist/set"/disk.* "$dist/install.cfg" "$dist/finstall.cfg" "$work/m0/c/Setup/"
printf 'MZ stand-in for setup.exe\r\n' > "$work/m0/c/Setup/setup.exe"
cat > "$work/walk.script" <<'EOF'
# welcome (no licence in the payload, so the licence page is passed over)
click Next1
# directory page, shortcut page, summary ("&Install")
click Next1
click Next1
click Next1
# the install runs; Finished page
click Finished1
EOF

installed="$work/m/c/Program Files/Bench Suite"
echo "== check: one install gives the payload byte for byte"
rm -rf "$work/m" && cp -a "$work/m0" "$work/m"
"$setup" --machine "$work/m" --cwd 'C:\Setup' --script "$work/walk.script" > "$work/setup.out"
for f in setup.exe install.cfg finstall.cfg uninstaller.cfg; do
  [ -f "$installed/$f" ] || { echo "install_bench: $f is missing from the installed folder" >&2; exit 1; }
done
diff -r -q -x setup.exe -x install.cfg -x finstall.cfg -x uninstaller.cfg -x install-journal.txt "$dist/payload/Suite" "$installed"
grep -q 'Uninstall\\Bench Suite\]' "$work/m/registry.reg" || { echo "install_bench: no Uninstall key" >&2; exit 1; }
if ls "$work/m/c/WINDOWS/Temp" | grep -q trevosa_; then
  echo "install_bench: the work directory was left behind" >&2
  exit 1
fi

echo "== timing ($runs runs each)"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/timing.json" \
  -n setup --prepare "rm -rf '$work/m' && cp -a '$work/m0' '$work/m'" \
  "'$setup' --machine '$work/m' --cwd 'C:\\Setup' --script '$work/walk.script'" \
  -n "lhasa -x + cp -r" --prepare "rm -rf '$work/ref-tmp' '$work/ref-target' && mkdir -p '$work/ref-tmp'" \
  "cd '$work/ref-tmp' && lhasa -xq '$dist/ref.lzh' && cp -r Suite '$work/ref-target' && cd / && rm -rf '$work/ref-tmp'"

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
