#!/usr/bin/env bash
# The deep-tree install by the real setup.exe under Wine, against unpacking the same -lh5- data
# with lhasa and copying the tree into the Wine prefix with Wine's own xcopy.
#
#   bench/wine_install_bench.sh [RUNS] [SETUP_EXE]
#       RUNS       per command (default 5, at least 5)
#       SETUP_EXE  the x86_64 setup.exe to time (default build/win64/src/app/win32/setup.exe)
#
# 1. The distribution of bench/deep_install_bench.sh (run that first, or this builds it the same
#    way): segment set, install.cfg and finstall.cfg, with setup.exe, into C:\Dist of a private
#    Wine prefix (WINE_BENCH_DIR, default /dev/shm/trevosa-wine-bench).
# 2. hyperfine with one Wine server kept up for all runs; --prepare (not timed) removes what the
#    run before installed or copied:
#      setup.exe: cd C:\Dist && wine64 setup.exe /VERYSILENT
#      reference: lhasa -x ref.lzh into C:\scratch, wine64 xcopy /E /I /Q C:\scratch\Suite into
#                 C:\Program Files\Ref Suite, rm the scratch
# 3. Prints the medians and their ratio.
# Needs: wine64, lhasa, hyperfine, python3 (and what deep_install_bench.sh needs for the set).
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs=${1:-5}
setup_exe=${2:-$root/build/win64/src/app/win32/setup.exe}
[ "$runs" -ge 5 ] || { echo "wine_install_bench: at least 5 runs" >&2; exit 2; }
[ -f "$setup_exe" ] || { echo "wine_install_bench: no $setup_exe (build the target setup_win32)" >&2; exit 1; }
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
require_tools "$wine" lhasa hyperfine python3

dist=$root/build-install-bench/deep-distribution
[ -f "$dist/ref.lzh" ] || { echo "wine_install_bench: no distribution; run bench/deep_install_bench.sh first" >&2; exit 1; }

work=${WINE_BENCH_DIR:-/dev/shm/trevosa-wine-bench}
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
drive_c=$WINEPREFIX/drive_c
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Wine prefix"
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init > /dev/null 2>&1
  "$wineserver" -w
fi
rm -rf "$drive_c/Dist"
mkdir -p "$drive_c/Dist"
cp "$dist/set"/disk.* "$dist/install.cfg" "$dist/finstall.cfg" "$drive_c/Dist/"
cp "$setup_exe" "$drive_c/Dist/setup.exe"

installed="$drive_c/Program Files/Bench Suite"
user=$(id -un)
menu="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu"
clean_setup="rm -rf '$installed' '$menu/Programs/Bench Suite' '$menu/Bench Header.lnk' '$drive_c/users/$user/Desktop/Bench Header.lnk' '$drive_c/windows/temp/'trevosa_*"
clean_ref="rm -rf '$drive_c/scratch' '$drive_c/Program Files/Ref Suite' && mkdir -p '$drive_c/scratch'"

# One server for every run (an already running one is fine).
"$wineserver" -p 2> /dev/null || true
trap '"$wineserver" -k 2> /dev/null || true' EXIT

echo "== check: one install gives the payload byte for byte"
eval "$clean_setup"
(cd "$drive_c/Dist" && "$wine" setup.exe /VERYSILENT) || { echo "wine_install_bench: setup.exe failed ($?)" >&2; exit 1; }
diff -r -q -x setup.exe -x install.cfg -x finstall.cfg -x uninstaller.cfg -x install-journal.txt "$dist/payload/Suite" "$installed"

echo "== timing ($runs runs each)"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/timing.json" \
  -n setup.exe --prepare "$clean_setup" \
  "cd '$drive_c/Dist' && '$wine' setup.exe /VERYSILENT" \
  -n "lhasa -x + wine xcopy" --prepare "$clean_ref" \
  "cd '$drive_c/scratch' && lhasa -xq '$dist/ref.lzh' && '$wine' xcopy /E /I /Q 'C:\\scratch\\Suite' 'C:\\Program Files\\Ref Suite' > /dev/null && cd / && rm -rf '$drive_c/scratch'" \
  > /dev/null

python3 - "$work/timing.json" <<'PY'
import json, statistics, sys
results = {r["command"]: r["times"] for r in json.load(open(sys.argv[1]))["results"]}
setup = statistics.median(results["setup.exe"])
ref = statistics.median(results["lhasa -x + wine xcopy"])
print("== result")
print(f"   setup.exe /VERYSILENT     median {setup:7.3f} s")
print(f"   lhasa -x + wine xcopy     median {ref:7.3f} s")
print(f"   ratio of medians: {setup / ref:.2f} ({len(results['setup.exe'])} runs each)")
PY
eval "$clean_setup"
eval "$clean_ref"
