#!/bin/sh
# The Trevosa demo: builds the programs, packs the sample distribution (samples/distribution)
# into a segment set beside the setup program, installs it with `setup` on a fresh simulated
# Windows machine (headless, driven by a script of user actions), shows what the install left
# on the machine, then uninstalls it through the command it registered and shows what is left.
#
#   ./demo.sh         the headless run, on Linux
#   ./demo.sh --gui   setup.exe under Wine, walked through an install and a removal by the GUI
#                     driver (scripts/gui-e2e.sh), with a screenshot of every page
#
# Needs a Debian-like system; scripts/install-deps.sh installs what is missing with apt-get.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build="$here/build-demo"
work="$build/demo"

say() { printf '\n== %s\n' "$*"; }
indent() { sed 's/^/  /'; }

case "${1:-}" in
  "") ;;
  --gui)
    # setup.exe under Wine on a virtual display, installed and removed by the GUI driver; the
    # screenshots of every page land in build-demo/gui-shots.
    "$here/scripts/install-deps.sh"
    exec "$here/scripts/gui-e2e.sh" "$build/gui-shots" ;;
  *) echo "usage: ./demo.sh [--gui]" >&2; exit 2 ;;
esac

# --- tools and build ---------------------------------------------------------------------
say "Checking the build tools (scripts/install-deps.sh)"
"$here/scripts/install-deps.sh"

say "Building trevosa and setup (Release) in $build"
mkdir -p "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTREVOSA_TESTS=OFF >"$build/cmake.log" 2>&1 ||
  { cat "$build/cmake.log" >&2; exit 1; }
if ! ninja -C "$build" trevosa setup >"$build/build.log" 2>&1; then
  tail -n 30 "$build/build.log" >&2
  echo "demo.sh: the build failed; the whole log is in $build/build.log" >&2
  exit 1
fi
tail -n 1 "$build/build.log"
trevosa="$build/src/tools/trevosa"
setup="$build/src/app/setup"

# --- the distribution --------------------------------------------------------------------
# samples/distribution is what an author hands to the packer: install.cfg (screen, shortcuts,
# INI and registry entries, programs to run), finstall.cfg (where each file goes) and the
# payload, the files as the setup program's expander leaves them in its work directory.
# The setup program's payload is LH5 coded.
rm -rf "$work"
mkdir -p "$work"
sample="$here/samples/distribution"
method=lh5
dist="$work/dist"
say "Packing samples/distribution into $dist (trevosa pack, method $method)"
"$trevosa" pack "$dist" "$sample/payload=c:\\*.*" --method "$method" | indent
cp "$sample/install.cfg" "$sample/finstall.cfg" "$dist/"
# The headless program plays setup.exe; the copy the install run keeps is this stand-in.
printf 'MZ (setup.exe stand-in for the headless demo)' >"$dist/setup.exe"
ls -l "$dist" | tail -n +2 | awk '{printf "%-14s %7s bytes\n", $9, $5}' | indent

# --- install -----------------------------------------------------------------------------
pc="$work/pc"
say "A fresh simulated Windows machine in $pc"
"$trevosa" machine init "$pc" | indent
mkdir -p "$pc/c/Downloads/Orbit Setup"
cp "$dist"/* "$pc/c/Downloads/Orbit Setup/"
# What the machine held before, to show what the install and the removal changed.
fresh="$work/fresh"
mkdir -p "$fresh"
(cd "$pc/c" && find . -type f | sort) >"$fresh/files"
cp "$pc/registry.reg" "$fresh/registry.reg"

cat >"$work/install.script" <<'SCRIPT'
# Welcome page.
click Next1
# Licence page: accept it.
click Accept
# Destination directory: keep the proposal.
click Next1
# Shortcuts: keep the proposals.
click Next1
# Summary: install.
click Next1
# Finished page: "Launch Program" is selected.
click Finished1
SCRIPT
say "Installing: setup --machine pc --cwd 'C:\\Downloads\\Orbit Setup' --script install.script"
indent <"$work/install.script"
"$setup" --machine "$pc" --cwd 'C:\Downloads\Orbit Setup' --script "$work/install.script"
echo "  setup ended with exit code 0"

# Windows paths of the files the machine holds now that it did not hold when fresh.
new_files() {
  (cd "$pc/c" && find . -type f | sort) | comm -13 "$fresh/files" - | sed 's|^\.|C:|; s|/|\\|g'
}
# The registry keys whose values differ from the fresh machine's, with their values.
changed_keys() {
  tr -d '\r' <"$fresh/registry.reg" >"$work/before.reg"
  tr -d '\r' <"$pc/registry.reg" | awk '
    FNR == 1 { key = "" }
    FNR == NR { if (/^\[/) key = $0; else if (key != "" && $0 != "") before[key] = before[key] $0 "\n"; next }
    /^\[/ { key = $0; keys[++n] = key; next }
    key != "" && $0 != "" { after[key] = after[key] $0 "\n" }
    END { for (i = 1; i <= n; i++) if (after[keys[i]] != before[keys[i]]) printf "%s\n%s", keys[i], after[keys[i]] }
  ' "$work/before.reg" -
}
show_machine() {
  say "Files that were not on the fresh machine"
  files=$(new_files)
  if [ -z "$files" ]; then echo "  (none)"; else printf '%s\n' "$files" | indent; fi
  say "Shortcuts"
  (cd "$pc/c" && find . -iname '*.lnk' | sort) >"$work/links"
  [ -s "$work/links" ] || echo "  (none)"
  while read -r l; do
    printf '  C:%s\n' "${l#.}" | tr '/' '\\'
    if command -v lnkinfo >/dev/null 2>&1; then
      lnkinfo "$pc/c/$l" 2>/dev/null | grep -E 'Local path|Command line arguments|Working directory' |
        sed 's/^[[:space:]]*/    /' || true
    fi
  done <"$work/links"
  say "Registry keys that differ from the fresh machine's (registry.reg)"
  keys=$(changed_keys)
  if [ -z "$keys" ]; then echo "  (none)"; else printf '%s\n' "$keys" | indent; fi
  say "INI entries: C:\\WINDOWS\\orbit.ini"
  if [ -f "$pc/c/WINDOWS/orbit.ini" ]; then tr -d '\r' <"$pc/c/WINDOWS/orbit.ini" | indent; else echo "  (gone)"; fi
}
show_machine

# The registered command, as REGEDIT4 writes it: "UninstallString"="\"C:\\...\\setup.exe\" Title"
command=$(sed -n 's/^"UninstallString"="\(.*\)"\r\{0,1\}$/\1/p' "$pc/registry.reg" | sed 's/\\\\/\\/g; s/\\"/"/g')
program=${command#\"}
program=${program%%\"*}
title=${command#\"*\" }
installed=${program%\\*}
say "The uninstall log: $installed\\uninstaller.cfg"
tr -d '\r' <"$pc/c/$(printf '%s' "${installed#C:\\}" | tr '\\' '/')/uninstaller.cfg" | indent

# --- uninstall ---------------------------------------------------------------------------
# Windows starts the registered command from wherever it likes; the program finds its way
# back to the installed directory through the title it is given.
say "Uninstalling with the registered command: $command"
cat >"$work/uninstall.script" <<'SCRIPT'
# The Uninstaller page: start the removal.
click Remove
# A logged file below the Windows directory: delete it, and all others like it.
answer all
SCRIPT
indent <"$work/uninstall.script"
# The title is split into arguments at its blanks, as Windows splits a command line.
# shellcheck disable=SC2086
"$setup" --machine "$pc" --cwd 'C:\WINDOWS' --script "$work/uninstall.script" $title
echo "  setup ended with exit code 0; the self-delete batch has run"
show_machine

say "The run logs the install and the removal left in the temp folder (C:\\WINDOWS\\Temp)"
for log in "$pc/c/WINDOWS/Temp/Trevosa "*" Log "*.txt; do
  [ -f "$log" ] || continue
  printf '  %s\n' "${log##*/}"
  tr -d '\r' <"$log" | sed 's/^/    /'
done

say "What happened outside the files (events.log)"
if [ -f "$pc/events.log" ]; then tr -d '\r' <"$pc/events.log" | indent; else echo "  (nothing)"; fi
echo
echo "Demo finished. The distribution is in $dist, the machine in $pc."
