#!/usr/bin/env bash
# End to end under Wine: the driver (tests/wine_e2e/gui_driver.exe) walks the real setup.exe
# through its wizard on a virtual display, installs, and then starts the registered uninstall
# command. This script takes a screenshot whenever the driver asks for one, and checks what
# the install left on the machine (files, registry through "wine reg query", shortcuts through
# lnkinfo) and what the removal left behind.
#
#   scripts/gui-e2e.sh [SHOTS_DIR]     default build/win64/gui-shots (its PNG files replaced)
#
# Uses the x86_64 build in build/win64 (configured and built here if needed) and a Wine prefix
# of its own, made fresh for each run. The distribution is the one in $TREVOSA_GUI_DIST when
# set, otherwise tests/wine_e2e/dist with setup.exe added. Last line: "gui-e2e: N passed, N failed".
set -uo pipefail

# Inside the virtual display: runs the driver; its "shot NAME" lines become screenshots of the
# whole screen in SHOTS_DIR, everything else is passed on.
if [ "${1:-}" = "--drive" ]; then
  shift
  shots_unix=$1
  shift
  /usr/lib/wine/wine64 "$@" 2>&1 | while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
      "shot "*) import -window root "$shots_unix/${line#shot }.png" ;;
      *) echo "$line" ;;
    esac
  done
  # Nothing of the program may outlive the display it draws on.
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  exit 0
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/win64
shots=$(realpath -m "${1:-$build/gui-shots}")
work=$build/gui-e2e
wine=/usr/lib/wine/wine64
title="Trevosa Demo Application"
install_dir='C:\Program Files\Trevosa E2E'

passed=0
failed=0
check() {  # check NAME CONDITION...: runs the condition, counts and prints the outcome
  local name=$1
  shift
  if "$@" >/dev/null 2>&1; then
    echo "ok $name"
    passed=$((passed + 1))
  else
    echo "not ok $name"
    failed=$((failed + 1))
  fi
}
finish() {
  echo "gui-e2e: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=$wine >/dev/null
fi
if ! cmake --build "$build" -j2 --target setup_win32 gui_driver >"$work.build.log" 2>&1; then
  tail -n 20 "$work.build.log"
  check "setup.exe and the driver build" false
  finish
fi

# A fresh machine for every run: nothing of an earlier install may hide a fault.
rm -rf "$work"
mkdir -p "$work" "$shots"
rm -f "$shots"/*.png
export WINEPREFIX=$work/prefix
$wine wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver64 -w 2>/dev/null || true

dist=$work/dist
cp -R "${TREVOSA_GUI_DIST:-$root/tests/wine_e2e/dist}" "$dist"
cp "$build/src/app/win32/setup.exe" "$dist/"
drive_c=$WINEPREFIX/drive_c
winpath() { echo "Z:$(realpath -m "$1" | tr / '\\')"; }
unix_install_dir=$drive_c/${install_dir#C:\\}
unix_install_dir=${unix_install_dir//\\//}

drive() {
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --drive "$shots" "$build/tests/wine_e2e/gui_driver.exe" "$@"
}

# The driver's own checks count as well.
count_driver() {
  local p f
  p=$(grep -c '^ok ' "$1")
  f=$(grep -c '^not ok ' "$1")
  passed=$((passed + p))
  failed=$((failed + f))
}

drive install "$(winpath "$dist")" "$(winpath "$shots")" "$install_dir" | tee "$work/install.log"
count_driver "$work/install.log"

# --- what the install left on the machine --------------------------------------------------
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$title"
check "install directory holds the uninstaller copy" test -f "$unix_install_dir/setup.exe"
check "install directory holds the uninstall log" test -f "$unix_install_dir/uninstaller.cfg"
check "Uninstall key names the installed setup.exe" \
  bash -c "$wine reg query '$uninstall_key' /v UninstallString | tr -d '\r' | grep -qi 'Trevosa E2E.setup.exe $title'"
mapfile -t links < <(find "$drive_c/users" -iname 'Demo Viewer.lnk' 2>/dev/null)
check "shortcut Demo Viewer.lnk was created" test "${#links[@]}" -gt 0
for link in "${links[@]}"; do
  check "$(basename "$(dirname "$link")")/Demo Viewer.lnk points to viewer.exe" \
    bash -c "lnkinfo '$link' | grep -i 'viewer.exe'"
done

# --- removal through the registered command ------------------------------------------------
drive uninstall "$title" "$(winpath "$shots")" | tee "$work/uninstall.log"
count_driver "$work/uninstall.log"
/usr/lib/wine/wineserver64 -w 2>/dev/null || true
check "Uninstall key is gone" bash -c "! $wine reg query '$uninstall_key'"
check "install directory is gone" test ! -e "$unix_install_dir"
check "no Demo Viewer shortcut remains" bash -c "[ -z \"\$(find '$drive_c/users' -iname 'Demo Viewer.lnk')\" ]"
check "no work directory remains in the temp folder" \
  bash -c "[ -z \"\$(find '$drive_c' -maxdepth 6 -type d -iname 'trevosa_[0-9]*' 2>/dev/null)\" ]"
echo "screenshots: $shots"
finish
