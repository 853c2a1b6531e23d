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
# of its own, made fresh for each run. The distribution is the sample, Orbit Notes
# (samples/distribution), packed into segments by trevosa pack with setup.exe and the two
# configuration files beside them. Last line: "gui-e2e: N passed, N failed".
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
title="Orbit Notes"
install_dir='C:\Program Files\Orbit E2E'

passed=0
failed=0
# The self-delete batch runs after the program has ended; on a busy machine its `rd` may come a
# moment after the Wine server has let the program go. The batch tries to delete setup.exe for
# up to 30 s (a second apart), so the wait is longer than that.
gone() {  # gone PATH: true once PATH no longer exists, waiting up to 45 s
  local i
  for i in $(seq 180); do [ -e "$1" ] || return 0; sleep 0.25; done
  return 1
}
check() {  # check NAME CONDITION...: runs the condition, counts and prints the outcome
  local name=$1 said
  shift
  # A file rather than $(...), which would also wait for anything the condition leaves running.
  said=$(mktemp)
  if "$@" >"$said" 2>&1; then
    echo "ok $name"
    passed=$((passed + 1))
  else
    echo "not ok $name"
    # What the condition printed, so that a failure in CI says why.
    tr -d '\r' <"$said" | tail -n 5 | sed 's/^/#   /'
    failed=$((failed + 1))
  fi
  rm -f "$said"
}
# What Wine's reg tool lists for "reg query ARGS...": "NAME TYPE DATA" lines. A read that fails
# is printed and tried once more, for a value that is there: one CI run saw a single reg query
# of a value fail between two that found their values in the same key.
reg_read() {  # reg_read KEY [/v NAME]
  local out
  if ! out=$($wine reg query "$@" 2>&1); then
    printf '# wine reg query %s failed, trying again: %s\n' "$*" "$(printf '%s' "$out" | tr -d '\r' | tail -n 3)" >&2
    out=$($wine reg query "$@" 2>&1) || return 1
  fi
  printf '%s\n' "$out" | tr -d '\r'
}
# Whether Wine's reg tool says that "reg query ARGS..." finds nothing. Any other failure is
# printed and tried once more: a reg that did not work must not pass a check that a key is gone.
reg_missing() {  # reg_missing KEY [/v NAME]
  local out try
  for try in 1 2; do
    out=$($wine reg query "$@" 2>&1) && return 1
    grep -q 'Unable to find' <<<"$out" && return 0
    printf '# wine reg query %s failed (try %s): %s\n' "$*" "$try" "$(printf '%s' "$out" | tr -d '\r' | tail -n 3)" >&2
  done
  return 1
}
has_value() {  # has_value VALUES NAME: VALUES (from reg_read) lists the value NAME
  grep -q "^ *$2 " <<<"$1"
}
finish() {
  echo "gui-e2e: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# winemenubuilder would copy every shortcut the install makes into the host's menus and desktop.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=$wine >/dev/null
fi
if ! cmake --build "$build" -j2 --target setup_win32 gui_driver trevosa >"$work.build.log" 2>&1; then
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
# No window manager runs on the virtual display: Wine draws the window frames and captions itself.
$wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
/usr/lib/wine/wineserver64 -w 2>/dev/null || true
# Wine links the user's Desktop, Documents, ... to the host's home folder: shortcuts put there
# would land on this machine. They become folders of the prefix. The program puts Quick Launch
# shortcuts into the folder the Windows of its time had below the Windows directory; such a
# machine has that folder.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
done
mkdir -p "$WINEPREFIX/drive_c/windows/Application Data/Microsoft/Internet Explorer/Quick Launch"
# Windows has a System folder beside System32; a fresh Wine prefix has none.
mkdir -p "$WINEPREFIX/drive_c/windows/system"
/usr/lib/wine/wineserver64 -w 2>/dev/null || true

winpath() { echo "Z:$(realpath -m "$1" | tr / '\\')"; }
sample=$root/samples/distribution
dist=$work/dist
# Small segments, so that the expander reads several of them. (lh5 would need jlha, a Linux
# tool that the Windows build of trevosa cannot start; our own LZH coder needs nothing.)
$wine "$build/src/tools/trevosa.exe" pack "$(winpath "$dist")" "$(winpath "$sample/payload")=c:\*.*" \
  --method lzh --seg-size 1200 >"$work/pack.log" 2>&1
check "the sample packs into several segments" test -f "$dist/disk.002"
cp "$sample/install.cfg" "$sample/finstall.cfg" "$build/src/app/win32/setup.exe" "$dist/"
# Another program's things the install must give back as they were: an older runtime in the
# System folder, which the sample's orbitrt.dll replaces, and an autostart value in the Run key,
# where the install adds one of its own.
sed -i 's/^Count=6\r$/Count=7\r/; /^INIREG 5=/a INIREG 6=HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion,Run,Orbit Notes,C:\\x.exe\r' "$dist/install.cfg"
others_dll=$WINEPREFIX/drive_c/windows/system/orbitrt.dll
cp "$root/tests/data/pe/orbitrt-1.dll" "$others_dll"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
$wine reg add "$run_key" /v Other /d 'C:\other.exe' /f >/dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
# The machine's files before the install, to compare with what the removal leaves.
# The run logs stay in the temp folder on purpose: they are the administrator's record.
files_now() {
  (cd "$drive_c" && find . -type f ! -path './windows/*.log' ! -name 'Trevosa Setup Log *' ! -name 'Trevosa Uninstall Log *' |
    sort)
}
files_now >"$work/files.before"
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
check "the older runtime in System was replaced" bash -c "! cmp -s '$root/tests/data/pe/orbitrt-1.dll' '$others_dll'"
check "SharedDLLs counts the runtime for its first program and this one" \
  grep -qi 'REG_DWORD *0x2$' <<<"$(reg_read "$shared_key" /v 'C:\windows\system\orbitrt.dll')"
check "the install's Run value beside the other program's" \
  bash -c 'grep -q "^ *Other " <<<"$0" && grep -q "^ *Orbit Notes " <<<"$0"' "$(reg_read "$run_key")"
for f in bin/orbit.exe bin/notes.dll docs/guide/intro.txt data setup.exe install.cfg finstall.cfg uninstaller.cfg; do
  check "installed $f" test -e "$unix_install_dir/$f"
done
check "the later of two lines with one target wins" cmp "$unix_install_dir/config/settings.ini" \
  "$sample/payload/Orbit/config/site/settings.ini"
check "installed below Program Files" test -f "$drive_c/Program Files/Orbit Shared/common.txt"
check "installed into the System directory" test -n "$(find "$drive_c/windows" -maxdepth 2 -ipath '*/windows/system/orbitrt.dll')"
check "installed into the Fonts directory" test -n "$(find "$drive_c/windows" -maxdepth 2 -ipath '*/windows/fonts/orbit.fon')"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$title"
uninstall_values=$(reg_read "$uninstall_key")
check "Uninstall key names the installed setup.exe" \
  grep -qi "^ *UninstallString .*Orbit E2E.setup.exe\"\\? $title" <<<"$uninstall_values"
for value in DisplayName QuietUninstallString DisplayIcon DisplayVersion Publisher InstallLocation EstimatedSize \
  InstallDate NoModify NoRepair; do
  check "Uninstall key has $value" has_value "$uninstall_values" "$value"
done
check "configured registry entry (machine)" grep -q '^ *Version .*2\.0' <<<"$(reg_read 'HKLM\Software\Orbit Labs\Orbit Notes')"
check "configured registry entry (user)" grep -q '^ *Window .*Maximized' <<<"$(reg_read 'HKCU\Software\Orbit Labs\Orbit Notes')"
check "configured INI entry" bash -c "grep -qi '^Theme=Dusk' '$drive_c/windows/orbit.ini'"
# Shortcuts: the driver took the desktop one of Orbit Notes away and kept its Quick Launch one.
link_of() { find "$drive_c" -ipath "*$1*" -iname "$2" 2>/dev/null | head -n 1; }
start_link=$(link_of "Programs/Orbit Labs/Orbit Notes" "Orbit Notes.lnk")
check "Start menu shortcut Orbit Notes.lnk points to orbit.exe" bash -c "lnkinfo '$start_link' | grep -qi 'orbit.exe'"
quick_link=$(link_of "Quick Launch" "Orbit Notes.lnk")
check "Quick Launch shortcut Orbit Notes.lnk" bash -c "lnkinfo '$quick_link' | grep -qi 'orbit.exe'"
desktop=$(find "$drive_c/users" -mindepth 2 -maxdepth 2 -name Desktop | head -n 1)
check "no desktop shortcut for Orbit Notes (unchecked)" test ! -e "$desktop/Orbit Notes.lnk"
check "program folder on the desktop (Add Folder to Desktop)" test -f "$desktop/Orbit Labs/Orbit Notes/Orbit Notes.lnk"
readme_link="$desktop/Read Me.lnk"
check "desktop shortcut Read Me.lnk points to readme.txt" bash -c "lnkinfo '$readme_link' | grep -qi 'readme.txt'"

# --- the same install by the Linux program on a simulated machine ---------------------------
# The headless setup, given the same distribution and the same choices as the driver, must leave
# the same uninstall log and the same installed files. Paths are compared with the Windows
# directory and the user's shell folders written as names, since the two machines place them
# differently. Needs the native build of test.sh's first step; without it the comparison is
# left out.
native=$root/build/native
if [ -x "$native/src/app/setup" ] && [ -x "$native/src/tools/trevosa" ]; then
  sim=$work/sim
  "$native/src/tools/trevosa" machine init "$sim" >/dev/null
  mkdir -p "$sim/c/Dist" "$sim/c/WINDOWS/Application Data/Microsoft/Internet Explorer/Quick Launch"
  cp "$dist"/* "$sim/c/Dist/"
  # The other program's runtime and Run value, as planted under Wine.
  cp "$root/tests/data/pe/orbitrt-1.dll" "$sim/c/WINDOWS/System/orbitrt.dll"
  printf '[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"Other"="C:\\\\other.exe"\r\n\r\n' \
    >>"$sim/registry.reg"
  printf '%s\n' 'click Next1' 'click Accept' "text Main_Dir $install_dir" 'click Next1' \
    'toggle ListView1 1' 'click CheckBox2' 'click Next1' 'click Next1' 'click ReturnToWIndows' \
    'click Finished1' >"$work/headless.script"
  "$native/src/app/setup" --machine "$sim" --cwd 'C:\Dist' --script "$work/headless.script" \
    >"$work/headless.log" 2>&1
  check "headless setup installs the same distribution" test $? -eq 0
  # wine_folder NAME / sim_folder NAME: a shell folder of each machine, as the registry gives it.
  wine_folder() {
    reg_read 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v "$1" |
      sed -n "s/^ *$1 *REG_SZ *//p"
  }
  sim_folder() {
    tr -d '\r' <"$sim/registry.reg" | sed -n "s/^\"$1\"=\"\\(.*\\)\"$/\\1/p" | head -n 1 | sed 's/\\\\/\\/g'
  }
  # normalise LOG WINDOWS DESKTOP STARTMENU PROGRAMS: the log in lower case with those paths named.
  normalise() {
    # Through the environment: awk -v would read the backslashes of the paths as escapes.
    tr -d '\r' <"$1" | W="$2" D="$3" S="$4" P="$5" awk '
      function swap(line, from, to,   i) {
        from = tolower(from)
        if (from == "") return line
        while ((i = index(line, from)) > 0) line = substr(line, 1, i - 1) to substr(line, i + length(from))
        return line
      }
      { line = tolower($0); line = swap(line, ENVIRON["P"], "<programs>")
        line = swap(line, ENVIRON["S"], "<startmenu>"); line = swap(line, ENVIRON["D"], "<desktop>")
        line = swap(line, ENVIRON["W"], "<windows>"); print line }'
  }
  normalise "$unix_install_dir/uninstaller.cfg" 'C:\windows' "$(wine_folder Desktop)" \
    "$(wine_folder 'Start Menu')" "$(wine_folder Programs)" >"$work/log.wine"
  sim_install_dir=$sim/c/${install_dir#C:\\}
  sim_install_dir=${sim_install_dir//\\//}
  normalise "$sim_install_dir/uninstaller.cfg" 'C:\WINDOWS' "$(sim_folder Desktop)" \
    "$(sim_folder 'Start Menu')" "$(sim_folder Programs)" >"$work/log.sim"
  check "headless and Wine installs write the same uninstall log" diff "$work/log.wine" "$work/log.sim"
  diff "$work/log.wine" "$work/log.sim" | head -n 20 | sed 's/^/  log: /'
  (cd "$unix_install_dir" && find . -type f | sort) >"$work/tree.wine"
  (cd "$sim_install_dir" && find . -type f | sort) >"$work/tree.sim"
  check "headless and Wine installs leave the same files in the installation directory" \
    diff "$work/tree.wine" "$work/tree.sim"
  # Wine writes no blank line between sections; Windows and the simulated machine do.
  tr -d '\r' <"$drive_c/windows/orbit.ini" | grep -v '^$' >"$work/ini.wine"
  tr -d '\r' <"$sim/c/WINDOWS/orbit.ini" | grep -v '^$' >"$work/ini.sim"
  check "headless and Wine installs write the same configured INI file" diff "$work/ini.wine" "$work/ini.sim"
  diff "$work/ini.wine" "$work/ini.sim" | head -n 20 | sed 's/^/  ini: /'
else
  echo "(no native build: the headless comparison is left out)"
fi

# --- removal through the registered command ------------------------------------------------
drive uninstall "$title" "$(winpath "$shots")" | tee "$work/uninstall.log"
count_driver "$work/uninstall.log"
/usr/lib/wine/wineserver64 -w 2>/dev/null || true
check "Uninstall key is gone" reg_missing "$uninstall_key"
check "configured registry key is gone" reg_missing "HKLM\\Software\\Orbit Labs\\Orbit Notes"
check "the key the install created above it is gone" reg_missing "HKLM\\Software\\Orbit Labs"
check "install directory is gone" gone "$unix_install_dir"
check "the other program's runtime is back, byte for byte" cmp "$root/tests/data/pe/orbitrt-1.dll" "$others_dll"
check "its shared-use count is gone again" reg_missing "$shared_key" /v 'C:\windows\system\orbitrt.dll'
check "the other program's Run value stays, the install's is gone" \
  bash -c 'grep -q "^ *Other " <<<"$0" && ! grep -q "^ *Orbit Notes " <<<"$0"' "$(reg_read "$run_key")"
# Every file the install made is gone again, and the keys it created on the way to its own.
files_now >"$work/files.after"
comm -13 "$work/files.before" "$work/files.after" >"$work/files.left"
check "no file of the install remains" test ! -s "$work/files.left"
sed 's/^/  left: /' "$work/files.left"
check "the install and the removal wrote their run logs into the temp folder" bash -c \
  "find '$drive_c/users' -name 'Trevosa Setup Log *.txt' | grep -q . && find '$drive_c/users' -name 'Trevosa Uninstall Log *.txt' | grep -q ."

# --- unattended, as an administrator deploys it ----------------------------------------------
# The driver only starts the program on the virtual display and watches: it counts the visible
# windows the program shows and reports its whole exit code (a Linux exit status keeps 8 bits).
quiet_dir='C:\Apps\Orbit Quiet'
unix_quiet_dir="$drive_c/Apps/Orbit Quiet"
setup_exe="\"$(winpath "$dist")\\setup.exe\""
# Runs the driver on a virtual display of its own and sets $out to what it printed. A driver
# that printed no exit code has what it and xvfb-run said shown; one that did not even start
# the program (no "started" line: the display or Wine did not come up) is run once more, as
# nothing has happened yet. One CI run had a driver print nothing at all.
run_driver() {  # run_driver MODE ARGS...: sets $out
  local said try
  said=$(mktemp)
  for try in 1 2; do
    out=$(xvfb-run -a -s "-screen 0 1024x768x24" $wine "$build/tests/wine_e2e/gui_driver.exe" "$@" 2>"$said" |
      tr -d '\r')
    # What the program left to run after it ended (the self-delete batch) ends too.
    timeout 120 /usr/lib/wine/wineserver64 -w 2>/dev/null || true
    grep -q '^exit ' <<<"$out" && break
    echo "# the driver ($1, try $try) printed no exit code; it said:"
    { [ -z "$out" ] || printf '%s\n' "$out"; tr -d '\r' <"$said"; } | tail -n 8 | sed 's/^/#   /'
    grep -q '^started$' <<<"$out" && break
  done
  rm -f "$said"
}
watch() {  # watch CWD COMMAND_LINE: sets $code and $windows
  run_driver run "$1" "$2"
  code=$(sed -n 's/^exit //p' <<<"$out")
  windows=$(sed -n 's/^windows //p' <<<"$out")
  sed -n 's/^window /  window: /p' <<<"$out"
}
watch "$(winpath "$dist")" "$setup_exe /VERYSILENT \"/DIR=$quiet_dir\" /LOG=C:\\quiet-install.log"
check "/VERYSILENT install exits 0 (was $code)" test "$code" = 0
check "/VERYSILENT install shows no window (showed $windows)" test "$windows" = 0
check "/VERYSILENT installed the files" test -f "$unix_quiet_dir/bin/orbit.exe"
install_log=$drive_c/quiet-install.log
check "the run log ends with the result" bash -c "tail -n 1 '$install_log' | tr -d '\r' | grep -q 'Result: success (exit code 0)$'"
# Every file the uninstall log names as installed is named in the run log.
tr -d '\r' <"$unix_quiet_dir/uninstaller.cfg" |
  awk '/^\[/ { on = ($0 == "[Installed Files]"); next } on && /=/ { sub(/=.*/, ""); print }' >"$work/quiet.installed"
unnamed=0
while IFS= read -r file; do
  case $file in *.lnk|*uninstaller.cfg|*.ini|*.INI) continue ;; esac
  grep -qF "Copied $file (" "$install_log" || { echo "  not in the run log: $file"; unnamed=$((unnamed + 1)); }
done <"$work/quiet.installed"
check "the run log names every installed file ($(wc -l <"$work/quiet.installed") in the uninstall log)" \
  test "$unnamed" -eq 0 -a -s "$work/quiet.installed"
uninstall_values=$(reg_read "$uninstall_key")
for value in DisplayName UninstallString QuietUninstallString DisplayIcon DisplayVersion Publisher InstallLocation \
  EstimatedSize InstallDate NoModify NoRepair; do
  check "reg query of the Uninstall key shows $value" has_value "$uninstall_values" "$value"
done
sed -n 's/^ \{4\}/  reg: /p' <<<"$uninstall_values"
quiet_command=$(sed -n 's/^ *QuietUninstallString *REG_SZ *//p' <<<"$uninstall_values")
check "QuietUninstallString names the installed setup.exe with /VERYSILENT" \
  test "$quiet_command" = "\"$quiet_dir\\setup.exe\" $title /VERYSILENT"
watch 'C:\windows' "$quiet_command /LOG=C:\\quiet-uninstall.log"
check "the QuietUninstallString removal exits 0 (was $code)" test "$code" = 0
check "the quiet removal shows no window (showed $windows)" test "$windows" = 0
check "the quiet removal took the installation directory" gone "$unix_quiet_dir"
check "the quiet removal took the Uninstall key" reg_missing "$uninstall_key"
check "the removal's run log ends with the result" bash -c \
  "tail -n 1 '$drive_c/quiet-uninstall.log' | tr -d '\r' | grep -q 'Result: success (exit code 0)$'"
watch "$(winpath "$dist")" "$setup_exe /VERYSILENT /DIR=C:\\"
check "a refused directory fails with 1603 (was $code)" test "$code" = 1603
# /SILENT shows the progress; a restart the author offers is no restart the install needs: 0.
watch "$(winpath "$dist")" "$setup_exe /SILENT /NORESTART \"/DIR=$quiet_dir\""
check "/SILENT /NORESTART exits 0 (was $code)" test "$code" = 0
check "/SILENT shows the progress window (showed $windows)" test "${windows:-0}" -ge 1
watch 'C:\windows' "$quiet_command"
check "and its quiet removal exits 0 (was $code)" test "$code" = 0

# --- the installation directory as /DIR gives it ---------------------------------------------
# Accepted forms install at their normal form (the registration says so) and the quiet removal
# takes them away; refused forms fail with 1603 and the reason in the run log. (A closing
# backslash inside the quotes would escape the quote, as Windows splits command lines.)
unix_of() { local p=${1#C:\\}; echo "$drive_c/${p//\\//}"; }
# The table comes on descriptor 3: Wine and xvfb-run read standard input.
while IFS='|' read -r given normal reason <&3; do
  rm -f "$drive_c/dir.log"
  watch "$(winpath "$dist")" "$setup_exe /VERYSILENT \"/DIR=$given\" /LOG=C:\\dir.log"
  if [ -n "$normal" ]; then
    check "/DIR=$given installs (was $code)" test "$code" = 0
    check "/DIR=$given installs into $normal" test -f "$(unix_of "$normal")/bin/orbit.exe"
    location=$(reg_read "$uninstall_key" /v InstallLocation | sed -n 's/^ *InstallLocation *REG_SZ *//p')
    check "/DIR=$given is registered as $normal\\ (was $location)" test "$location" = "$normal\\"
    command=$(reg_read "$uninstall_key" /v QuietUninstallString | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
    watch 'C:\windows' "$command"
    check "/DIR=$given: the quiet removal exits 0 (was $code)" test "$code" = 0
    check "/DIR=$given: the quiet removal took $normal" gone "$(unix_of "$normal")"
  else
    check "/DIR=$given is refused with 1603 (was $code)" test "$code" = 1603
    check "/DIR=$given: the run log says why" grep -qF "$reason" "$drive_c/dir.log"
    check "/DIR=$given: nothing registered" reg_missing "$uninstall_key"
  fi
done 3<<'INPUTS'
C:/Apps/Fwd|C:\Apps\Fwd|
c:\Apps\.\Sub\..\Dots|C:\Apps\Dots|
C:\Apps\100% & more (x)|C:\Apps\100% & more (x)|
C:Apps\Rel||"C:Apps\Rel" is not a full path.
Apps\Rel||"Apps\Rel" is not a full path.
\\server\share\App||Setup cannot install to the network path \\server\share\App.
C:\Apps\CON||"CON" (in C:\Apps\CON) is a device name that Windows reserves.
C:\Apps\Rel.||"Rel." (in C:\Apps\Rel.) ends in a dot
INPUTS

# --- room for Setup's own files in a long installation directory ------------------------------
# A distribution of one short file: Setup's own files are the longest the install writes, the
# journal it keeps (install-journal.txt) the longest of them. A folder without room for it is
# refused before anything is done; the longest folder accepted also leaves room for the backup
# folder (247 characters, as Windows makes folders), and installs and goes again.
short_dist=$work/dist-short
mkdir -p "$short_dist"
cp "$dist"/disk.* "$dist/setup.exe" "$short_dist/"
printf 'Installation Directory,C:\\Orbit\\orbit.ico\r\n' >"$short_dist/finstall.cfg"
printf '[Setup Screen]\r\nText Line 1=Orbit Short\r\n' >"$short_dist/install.cfg"
short_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbit Short'
long_dir="C:\\Apps\\$(printf 'j%.0s' $(seq 234))"  # 242 characters: its journal would be 262
watch "$(winpath "$short_dist")" "\"$(winpath "$short_dist")\\setup.exe\" /VERYSILENT \"/DIR=$long_dir\" /LOG=C:\\long-dir.log"
check "a folder without room for the kept journal is refused with 1603 (was $code)" test "$code" = 1603
check "the run log names the journal that would not fit" grep -qF "$long_dir\\install-journal.txt would be 262 characters long" \
  "$drive_c/long-dir.log"
check "nothing was made in the refused folder" test ! -e "$drive_c/Apps/$(printf 'j%.0s' $(seq 234))"
check "nothing registered for the refused folder" reg_missing "$short_key"
fit_dir="C:\\Apps\\$(printf 'k%.0s' $(seq 224))"  # 232 characters: its backup folder is 247
watch "$(winpath "$short_dist")" "\"$(winpath "$short_dist")\\setup.exe\" /VERYSILENT \"/DIR=$fit_dir\" /LOG=C:\\fit-dir.log"
check "the longest folder accepted installs (was $code)" test "$code" = 0
check "its journal is kept" test -f "$(unix_of "$fit_dir")/install-journal.txt"
command=$(reg_read "$short_key" /v QuietUninstallString | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
watch 'C:\windows' "$command"
check "and its quiet removal exits 0 (was $code)" test "$code" = 0
check "and takes the folder away" gone "$(unix_of "$fit_dir")"

# --- started from another folder, then a double click on the uninstaller's Start ---------------
# A deployment tool or a script starts setup.exe by its path from a folder of its own: the
# program takes the segment set beside it. Both clicks on Start reach the program before the
# removal has begun: it removes once, and ends with 0.
watch 'C:\windows' "\"$(winpath "$short_dist")\\setup.exe\" /VERYSILENT \"/DIR=C:\\Apps\\Orbit Short\""
check "setup.exe started from another folder installs the set beside it (was $code)" test "$code" = 0
drive uninstall "Orbit Short" "$(winpath "$shots")" 2 | tee "$work/double-click.log"
count_driver "$work/double-click.log"
code=$(tr -d '\r' <"$work/double-click.log" | sed -n 's/^exit //p')
check "a double click on Start removes once and exits 0 (was $code)" test "$code" = 0
check "the double-clicked removal took the installation directory" gone "$drive_c/Apps/Orbit Short"
check "and the Add/Remove entry" reg_missing "$short_key"

# --- one setup.exe that carries its setup files ------------------------------------------------
# The sample built by the native tool as one file from this setup.exe, alone in its folder:
# installed with /VERYSILENT, registered, and removed by its QuietUninstallString. The installed
# uninstaller is the program's image, without the setup files.
if [ -x "$native/src/tools/trevosa" ]; then
  one=$work/one-file
  "$native/src/tools/trevosa" build "$root/samples/sample.project.ini" "$one/built" \
    --stub "$build/src/app/win32/setup.exe" --single-file >"$work/one-file.build.log" 2>&1
  mkdir -p "$one/alone"
  cp "$one/built/setup.exe" "$one/alone/"
  check "the one-file setup.exe is alone in its folder" test "$(ls "$one/alone")" = setup.exe
  one_dir='C:\Apps\Orbit One'
  unix_one_dir="$drive_c/Apps/Orbit One"
  watch "$(winpath "$one/alone")" "\"$(winpath "$one/alone")\\setup.exe\" /VERYSILENT \"/DIR=$one_dir\" /LOG=C:\\one-file.log"
  check "the one-file setup.exe installs with /VERYSILENT (was $code)" test "$code" = 0
  check "the one-file install shows no window (showed $windows)" test "$windows" = 0
  check "the one-file install wrote the files" test -f "$unix_one_dir/bin/orbit.exe"
  check "the run log says where the setup files came from" grep -q 'Setup files: appended to' "$drive_c/one-file.log"
  # The image: the one file's first bytes, up to where its sections end (a symbol table of the
  # build stays behind, as Windows never loads it).
  image_size=$(stat -c %s "$unix_one_dir/setup.exe")
  check "the installed uninstaller is the program's image alone" bash -c \
    "test $image_size -lt $(stat -c %s "$one/alone/setup.exe") && cmp -n $image_size '$unix_one_dir/setup.exe' '$one/alone/setup.exe'"
  one_command=$(reg_read "$uninstall_key" /v QuietUninstallString | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
  check "the one-file install is registered" test "$one_command" = "\"$one_dir\\setup.exe\" $title /VERYSILENT"
  watch 'C:\windows' "$one_command"
  check "its quiet removal exits 0 (was $code)" test "$code" = 0
  check "its quiet removal took the installation directory" gone "$unix_one_dir"
  check "its quiet removal took the Uninstall key" reg_missing "$uninstall_key"
  # Cut in the middle of its setup data: a copy cut inside the image is no program Windows starts.
  one_size=$(stat -c %s "$one/alone/setup.exe")
  head -c $((image_size + (one_size - image_size) / 2)) "$one/alone/setup.exe" >"$one/cut.exe"
  mkdir -p "$one/cut" && mv "$one/cut.exe" "$one/cut/setup.exe"
  watch "$(winpath "$one/cut")" "\"$(winpath "$one/cut")\\setup.exe\" /VERYSILENT /LOG=C:\\one-file-cut.log"
  check "a cut one-file setup.exe fails with 1603 (was $code)" test "$code" = 1603
  check "with the expander's error in its run log" grep -q 'Error Expanding Files!!' "$drive_c/one-file-cut.log"
else
  echo "(no native build: the one-file setup.exe is left out)"
fi

# --- for the current user alone, without administrator rights -------------------------------
# The same payload as a distribution that installs per user: only files of its installation
# directory and entries below HKEY_CURRENT_USER. /CURRENTUSER /VERYSILENT puts it into the user's
# Programs folder of the local application data folder and registers it under HKEY_CURRENT_USER;
# the registered QuietUninstallString removes it; the machine's Uninstall key stays as it was.
user_dist=$work/dist-user
mkdir -p "$user_dist"
cp "$dist"/disk.* "$dist/setup.exe" "$user_dist/"
grep -a '^Installation Directory' "$sample/finstall.cfg" >"$user_dist/finstall.cfg"
sed -e 's/^Count=6\r$/Count=2\r/' -e '/^INIREG [0-3]=/d' -e 's/^INIREG 4=/INIREG 0=/' -e 's/^INIREG 5=/INIREG 1=/' \
  -e '/^\[Setup Screen\]\r$/a Install Scope=machine or user\r' "$sample/install.cfg" >"$user_dist/install.cfg"
machine_uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
reg_read "$machine_uninstall" /s >"$work/machine-uninstall.before"
user_uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$title"
local_appdata=$(reg_read 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v 'Local AppData' |
  sed -n 's/^ *Local AppData *REG_SZ *//p')
user_dir="$local_appdata\\Programs\\Orbit Labs\\Orbit Notes"
watch "$(winpath "$user_dist")" "\"$(winpath "$user_dist")\\setup.exe\" /CURRENTUSER /VERYSILENT /LOG=C:\\user-install.log"
check "/CURRENTUSER /VERYSILENT install exits 0 (was $code)" test "$code" = 0
check "/CURRENTUSER installs into the user's Programs folder ($user_dir)" test -f "$(unix_of "$user_dir")/bin/orbit.exe"
check "/CURRENTUSER says so in the run log" grep -q 'for the current user' "$drive_c/user-install.log"
check "reg query under HKCU finds the per-user Uninstall key" has_value "$(reg_read "$user_uninstall_key")" DisplayName
user_quiet=$(reg_read "$user_uninstall_key" | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
check "its QuietUninstallString names the user's setup.exe with /CURRENTUSER" \
  test "$user_quiet" = "\"$user_dir\\setup.exe\" /CURRENTUSER $title /VERYSILENT"
reg_read "$machine_uninstall" /s >"$work/machine-uninstall.installed"
check "the per-user install leaves the machine's Uninstall key untouched" \
  cmp "$work/machine-uninstall.before" "$work/machine-uninstall.installed"
watch 'C:\windows' "$user_quiet /LOG=C:\\user-uninstall.log"
check "the per-user QuietUninstallString removal exits 0 (was $code)" test "$code" = 0
check "the per-user removal took the installation directory" gone "$(unix_of "$user_dir")"
check "the per-user removal took the HKCU Uninstall key" reg_missing "$user_uninstall_key"
reg_read "$machine_uninstall" /s >"$work/machine-uninstall.after"
check "the per-user removal leaves the machine's Uninstall key untouched" \
  cmp "$work/machine-uninstall.before" "$work/machine-uninstall.after"
watch "$(winpath "$dist")" "$setup_exe /CURRENTUSER /VERYSILENT /LOG=C:\\refused-user.log"
check "/CURRENTUSER of a distribution for all users only fails with 1603 (was $code)" test "$code" = 1603
check "and its run log says why" grep -q 'can only be installed for all users' "$drive_c/refused-user.log"

# --- one setup at a time per application ---------------------------------------------------
# The first start waits on its wizard; a second, unattended, ends at once with 1618 and shows
# nothing; the first is then cancelled by its user.
run_driver second "$(winpath "$dist")" "$setup_exe" "$setup_exe /VERYSILENT /LOG=C:\\second.log"
code=$(sed -n 's/^exit //p' <<<"$out")
windows=$(sed -n 's/^windows //p' <<<"$out")
first=$(sed -n 's/^first exit //p' <<<"$out")
check "a second setup of the running application exits 1618 (was $code)" test "$code" = 1618
check "that second setup shows no window (showed $windows)" test "$windows" = 0
check "its run log says why" grep -q 'Setup is already running' "$drive_c/second.log"
check "the first, cancelled on its wizard, exits 1602 (was $first)" test "$first" = 1602
echo "screenshots: $shots"
finish
