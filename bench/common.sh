# Shared by the benchmark scripts (bash; sourced): the repository root, tool checks, the
# Release build, where to write, and the simulated machine the install benchmarks time.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_name=$(basename "$0" .sh)

# Stops the benchmark when a tool is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "$bench_name: $tool is missing" >&2; exit 1; }
  done
}

# release_build BUILD [CMAKE_OPTION...] -- TARGET...: configures BUILD as a Release build the
# first time, then builds the targets.
release_build() {
  local build=$1 options=()
  shift
  while [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  shift
  echo "== build (Release, -O2)"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" > /dev/null
  fi
  nice ninja -C "$build" -j2 "$@" > /dev/null
}

# link_driver BUILD SOURCE OUT [FLAG...]: a benchmark driver linked against BUILD's libraries.
link_driver() {
  local build=$1 source=$2 out=$3
  shift 3
  c++ -std=c++20 -O2 "$@" -I"$root/src" "$source" \
    "$build/src/author/libtrevosa_author.a" "$build/src/compress/libtrevosa_compress.a" \
    "$build/src/platform/libtrevosa_platform.a" "$build/src/base/libtrevosa_base.a" -o "$out"
}

# scratch_dir GIVEN NAME FALLBACK: where to write. GIVEN when set; else /dev/shm/NAME when there
# is a memory file system, so that the figures are those of the programs and not of the disk's
# write-back; else FALLBACK.
scratch_dir() {
  if [ -n "$1" ]; then
    echo "$1"
  elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
    echo "/dev/shm/$2"
  else
    echo "$3"
  fi
}

# The install benchmarks below use $trevosa and $setup of the Release build.

# pack_distribution DIST: DIST/payload packed as one LH5 segment set (DIST/set) and, for the
# reference, by jlha as DIST/ref.lzh, the same -lh5- coder.
pack_distribution() {
  "$trevosa" pack "$1/set" "$1/payload=c:\\*.*" --method lh5 | tail -n 1
  (cd "$1/payload" && jlha cqo5 ../ref.lzh Suite > /dev/null)
}

# install_machine WORK DIST: a fresh simulated machine WORK/m0 with the segment set, both
# configuration files and a stand-in setup.exe in C:\Setup\, and WORK/walk.script, the walk
# through the wizard.
install_machine() {
  local work=$1 dist=$2
  rm -rf "$work"
  mkdir -p "$work"
  "$trevosa" machine init "$work/m0" > /dev/null
  mkdir -p "$work/m0/c/Setup"
  cp "$dist/set"/disk.* "$dist/install.cfg" "$dist/finstall.cfg" "$work/m0/c/Setup/"
  printf 'MZ stand-in for setup.exe\r\n' > "$work/m0/c/Setup/setup.exe"
  cat > "$work/walk.script" << 'EOF'
# welcome (no licence in the payload, so the licence page is passed over)
click Next1
# directory page, shortcut page, summary ("&Install")
click Next1
click Next1
click Next1
# the install runs; Finished page
click Finished1
EOF
}

# check_install WORK DIST: one install on a copy of WORK/m0 (left in WORK/m) gives the payload
# byte for byte and registers the application.
check_install() {
  local work=$1 dist=$2
  rm -rf "$work/m" && cp -a "$work/m0" "$work/m"
  "$setup" --machine "$work/m" --cwd 'C:\Setup' --script "$work/walk.script" > "$work/setup.out"
  diff -r -q -x setup.exe -x install.cfg -x finstall.cfg -x uninstaller.cfg -x install-journal.txt \
    "$dist/payload/Suite" "$work/m/c/Program Files/Bench Suite"
  grep -q 'Uninstall\\Bench Suite\]' "$work/m/registry.reg" || { echo "$bench_name: no Uninstall key" >&2; exit 1; }
}

# time_install WORK DIST RUNS: hyperfine into WORK/timing.json, each run on a fresh copy (made
# and synced in --prepare, not timed):
#   setup:            setup --machine M --cwd C:\Setup --script walk.script
#   lhasa -x + cp -r: lhasa -x ref.lzh into a scratch folder, cp -r into the target, rm the scratch
time_install() {
  local work=$1 dist=$2 runs=$3
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/timing.json" \
    -n setup --prepare "rm -rf '$work/m' && cp -a '$work/m0' '$work/m' && sync" \
    "'$setup' --machine '$work/m' --cwd 'C:\\Setup' --script '$work/walk.script'" \
    -n "lhasa -x + cp -r" --prepare "rm -rf '$work/ref-tmp' '$work/ref-target' && mkdir -p '$work/ref-tmp' && sync" \
    "cd '$work/ref-tmp' && lhasa -xq '$dist/ref.lzh' && cp -r Suite '$work/ref-target' && cd / && rm -rf '$work/ref-tmp'"
}
