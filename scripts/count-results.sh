#!/usr/bin/env bash
# Adds up the GoogleTest XML reports of one build: "PASSED FAILED" on stdout.
# A test program that left no report (it crashed or never ran) counts as one failure.
# Usage: count-results.sh BUILD_DIR
set -uo pipefail
build=$1
passed=0
failed=0
for name in $(ctest --test-dir "$build" -N 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p'); do
  report="$build/test-results/$name.xml"
  if [ ! -s "$report" ]; then
    failed=$((failed + 1))
    continue
  fi
  head=$(grep -m1 '<testsuites' "$report")
  tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")
  failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")
  errors=$(sed -n 's/.* errors="\([0-9]*\)".*/\1/p' <<<"$head")
  disabled=$(sed -n 's/.* disabled="\([0-9]*\)".*/\1/p' <<<"$head")
  skipped=$(grep -c '<skipped' "$report" || true)
  bad=$((${failures:-0} + ${errors:-0}))
  passed=$((passed + ${tests:-0} - bad - ${disabled:-0} - skipped))
  failed=$((failed + bad))
done
echo "$passed $failed"
