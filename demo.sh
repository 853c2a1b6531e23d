#!/bin/sh
# The Trevosa demo: packs samples/demo-app into a set of 1.44 MB segment files, unpacks the set
# with "trevosa unpack" the way the setup program's bootstrap would, and compares the result
# with the original folder. Needs a Debian-like system; installs missing build tools with apt-get.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build="$here/build-demo"
work="$build/demo"

say() { printf '\n== %s\n' "$*"; }

# --gui: setup.exe under Wine on a virtual display, installed and removed by the GUI driver;
# the screenshots of every page land in build-demo/gui-shots.
if [ "${1:-}" = "--gui" ]; then
  "$here/scripts/install-deps.sh"
  exec "$here/scripts/gui-e2e.sh" "$build/gui-shots"
fi

# --- tools -------------------------------------------------------------------------------
missing=""
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v ninja >/dev/null 2>&1 || missing="$missing ninja-build"
command -v c++ >/dev/null 2>&1 || missing="$missing g++"
command -v diff >/dev/null 2>&1 || missing="$missing diffutils"
if [ -n "$missing" ]; then
  say "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "demo.sh: please install$missing (or run as root)" >&2
    exit 1
  fi
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
fi

# --- build -------------------------------------------------------------------------------
say "Building trevosa (Release) in $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTREVOSA_TESTS=OFF >/dev/null
if ! ninja -C "$build" trevosa >"$build/build.log" 2>&1; then
  tail -n 30 "$build/build.log" >&2
  echo "demo.sh: the build failed; the whole log is in $build/build.log" >&2
  exit 1
fi
tail -n 1 "$build/build.log"
trevosa="$build/src/tools/trevosa"

# --- the sample payload ------------------------------------------------------------------
say "Preparing the payload: samples/demo-app plus generated data files"
rm -rf "$work"
mkdir -p "$work/src"
cp -R "$here/samples/demo-app" "$work/src/demo-app"
c++ -std=c++17 -O2 -o "$work/make_demo_assets" "$here/samples/make_demo_assets.cpp"
"$work/make_demo_assets" "$work/src/demo-app"
(cd "$work/src" && find demo-app -type f | sort | while read -r f; do
  printf '  %-36s %9s bytes\n' "$f" "$(wc -c <"$f" | tr -d ' ')"
done)

# --- pack, unpack, compare -----------------------------------------------------------------
# The setup program's payload is LH5 coded.
method=lh5
say "Packing into 1.44 MB segments (trevosa pack, method $method)"
"$trevosa" pack "$work/set" "$work/src/demo-app" --seg-size 1440000 --method "$method"
for f in "$work/set"/*; do printf '  %s  %s bytes\n' "$(basename "$f")" "$(wc -c <"$f" | tr -d ' ')"; done
segments=$(ls "$work/set" | wc -l | tr -d ' ')
if [ "$segments" -lt 2 ]; then
  echo "demo.sh: expected the set to span at least two segments, got $segments" >&2
  exit 1
fi

say "Unpacking the set (trevosa unpack)"
"$trevosa" unpack "$work/set" "$work/out"

say "Comparing the unpacked tree with the original"
diff -r "$work/src/demo-app" "$work/out/demo-app"
files=$(find "$work/out/demo-app" -type f | wc -l | tr -d ' ')
echo "  identical: $files files in $segments segments"
echo
echo "Demo finished. The set is in $work/set, the unpacked tree in $work/out."
