#!/usr/bin/env bash
# Builds everything and runs every test:
#   1. native build with AddressSanitizer and UndefinedBehaviorSanitizer, all tests (ctest);
#   2. x86_64 Windows build, the same tests under Wine (on a virtual display) against both back ends,
#      then setup.exe itself driven through install and removal (scripts/gui-e2e.sh);
#   3. fuzz targets replay their corpus and fuzz briefly (clang, libFuzzer);
#   4. i686 Windows release build (linked, not run: this kernel runs no 32-bit code).
# Ends with one line "N passed, N failed" over all runs.
set -uo pipefail
cd "$(dirname "$0")"
root=$PWD
jobs=$(nproc)

./scripts/install-deps.sh || { echo "dependency install failed"; echo "0 passed, 1 failed"; exit 1; }

# Prints how long the step that just ended took.
mark=$SECONDS
took() { echo "time: $1 took $((SECONDS - mark)) s"; mark=$SECONDS; }

total_passed=0
total_failed=0
step_failed() { echo "FAILED: $1"; total_failed=$((total_failed + 1)); }
add_counts() {
  read -r p f < <(./scripts/count-results.sh "$1")
  echo "$2: $p passed, $f failed"
  total_passed=$((total_passed + p))
  total_failed=$((total_failed + f))
}

# 1. Native.
native=build/native
if cmake -S . -B $native -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTREVOSA_SANITIZE=ON >/dev/null &&
   cmake --build $native -j "$jobs"; then
  rm -rf $native/test-results
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $native -j "$jobs" --output-on-failure
  add_counts $native "native"
else
  step_failed "native build"
fi
took "native build and tests"

# 2. Windows x86_64 under Wine.
win64=build/win64
export WINEPREFIX=$root/$win64/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if cmake -S . -B $win64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
     -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 >/dev/null &&
   cmake --build $win64 -j "$jobs"; then
  mkdir -p "$WINEPREFIX"
  [ -f "$WINEPREFIX/system.reg" ] || { /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1; /usr/lib/wine/wineserver64 -w; }
  rm -rf $win64/test-results
  # One server for the whole run, started on the virtual display (programs with windows need
  # one): a server started on demand ends a few seconds after its last program, and a test
  # starting at that moment loses its connection ("recvmsg: Connection reset by peer"). Wine's
  # own services are started first, away from ctest's output pipes, which they would hold open.
  xvfb-run -a bash -c '/usr/lib/wine/wineserver64 -p
    /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
    ctest --test-dir "$0" -j "$1" --output-on-failure
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true' $win64 "$jobs"
  add_counts $win64 "wine"
else
  step_failed "windows x86_64 build"
fi
took "windows x86_64 build and Wine tests"

# 2b. The real setup.exe under Wine, clicked through by a driver like a user; the screenshots
# of the last run stay in build/win64/gui-shots.
if [ -x scripts/gui-e2e.sh ]; then
  mkdir -p build
  scripts/gui-e2e.sh 2>&1 | tee build/gui-e2e.log
  read -r p f < <(sed -n 's/^gui-e2e: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' build/gui-e2e.log | tail -n 1)
  if [ -z "${p:-}" ]; then p=0; f=1; fi
  total_passed=$((total_passed + p))
  total_failed=$((total_failed + f))
fi
took "GUI end to end under Wine"

# 3. Fuzz targets: corpus replay and a short run each.
# Each target counts once: its corpus replayed and fuzzed without a failure.
if [ -x fuzz/replay.sh ]; then
  mkdir -p build
  fuzz/replay.sh 2>&1 | tee build/fuzz.log
  status=${PIPESTATUS[0]}
  read -r p f < <(sed -n 's/^fuzz: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' build/fuzz.log | tail -n 1)
  if [ -z "${p:-}" ]; then p=0; f=1; fi
  [ "$status" -ne 0 ] && [ "$f" -eq 0 ] && f=1
  total_passed=$((total_passed + p))
  total_failed=$((total_failed + f))
fi
took "fuzz build, replay and fuzzing"

# 4. Windows i686 release build.
if cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
     -DTREVOSA_TESTS=OFF >/dev/null && cmake --build build/win32 -j "$jobs"; then
  total_passed=$((total_passed + 1))
  echo "i686 build: ok"
else
  step_failed "windows i686 build"
fi
took "windows i686 build"

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
