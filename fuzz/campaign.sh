#!/usr/bin/env bash
# A long fuzz campaign in the background, adding up across runs and restarts.
#
#   fuzz/campaign.sh start [LOOPS] [SECONDS]   LOOPS loops (default 2), each fuzzing one target
#                                              at a time for SECONDS (default 300)
#   fuzz/campaign.sh stop                      ends the loops (the target under way is not counted)
#   fuzz/campaign.sh report                    processor hours and runs per target so far
#   fuzz/campaign.sh save                      keeps the ledger in the source tree
#                                              (fuzz/campaign-ledger.txt), to be committed
#
# Each loop takes, again and again, the target with the fewest processor seconds in the ledger
# that no other loop is fuzzing, and runs fuzz/replay.sh on it with the corpus kept: every
# target gets its turn and a restarted campaign goes on from where it was. The loops run at
# the lowest priority in sessions of their own (autogroup scheduling weighs sessions, so each
# session is lowered too); builds and tests barely notice them. Stop the campaign before timing
# anything.
#
# Kept in $TREVOSA_FUZZ_CAMPAIGN (default build-fuzz/campaign): corpus/<target>/ (the inputs
# found), ledger.txt ("<target> <cpu seconds> <runs>" per turn) and loop-N.log. A failing input
# stays in $TREVOSA_FUZZ_BUILD/fuzz-artifacts/<target>/ and the loop's log says FAIL. A campaign
# that starts without a ledger (a new machine) goes on from the one kept in the source tree. The loops
# do not rebuild: after changing the source, stop, start again. Run it from a
# worktree of its own, so that the source under fuzzing does not change while you work.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
state=${TREVOSA_FUZZ_CAMPAIGN:-$root/build-fuzz/campaign}
ledger=$state/ledger.txt
kept_ledger=$root/fuzz/campaign-ledger.txt

targets() { find "$root/fuzz" -mindepth 3 -maxdepth 3 -type d -path '*/corpus/*' -printf '%f\n' | sort; }

# loop N SECONDS: the loop body, run in the background by start. A loop claims the target it
# fuzzes with a directory under claims/ (mkdir is atomic), so that the loops share every target
# and never fuzz the same one at once: the hours even out whichever targets are behind.
loop() {
  local part=$1 secs=$2 next
  while true; do
    next=
    while IFS= read -r t; do
      if mkdir "$state/claims/$t" 2>/dev/null; then next=$t; break; fi
    done < <(for t in $(targets); do
               awk -v t="$t" '$1 == t { s += $2 } END { printf "%012.1f %s\n", s, t }' "$ledger"
             done | sort | cut -d' ' -f2)
    if [ -z "$next" ]; then sleep 5; continue; fi
    TREVOSA_FUZZ_ONLY="^$next\$" TREVOSA_FUZZ_CORPUS="$state/corpus" TREVOSA_FUZZ_LEDGER="$ledger" \
      nice -n 19 "$root/fuzz/replay.sh" "$secs" >> "$state/loop-$part.log" 2>&1 || true
    rmdir "$state/claims/$next"
    sleep 1
  done
}

case "${1:-}" in
  start)
    loops=${2:-2} secs=${3:-300}
    mkdir -p "$state/corpus"
    rm -rf "$state/claims"
    mkdir "$state/claims"
    [ -s "$ledger" ] || [ ! -f "$kept_ledger" ] || cp "$kept_ledger" "$ledger"
    touch "$ledger"
    # Build, replay the seeds and fuzz each target briefly in the foreground first: a broken
    # build or seed shows here, and the loops never build at the same time.
    "$root/fuzz/replay.sh" 0 | tail -n 1
    for ((part = 0; part < loops; part++)); do
      setsid nohup "$0" loop "$part" "$secs" > /dev/null 2>&1 &
      sleep 0.2
      echo 19 > "/proc/$!/autogroup" 2>/dev/null || true
    done
    echo "fuzz campaign: $loops loop(s) of ${secs}s turns; state in $state"
    ;;
  loop) loop "$2" "$3" ;;
  stop)
    pkill -f "campaign.sh loop " || true
    pkill -f "$root/fuzz/replay.sh" || true
    pkill -f "${TREVOSA_FUZZ_BUILD:-$root/build-fuzz}/fuzz/.*_fuzzer -" || true
    ;;
  report)
    [ -f "$ledger" ] || { echo "no campaign ledger in $state"; exit 0; }
    awk '{ s[$1] += $2; r[$1] += $3; n[$1]++ } END {
      for (t in s) printf "%-26s %6.2f h %14d runs %4d turns\n", t, s[t] / 3600, r[t], n[t]; }' "$ledger" | sort
    awk '{ s += $2 } END { printf "all targets: %.2f CPU-hours\n", s / 3600 }' "$ledger"
    ;;
  save) cp "$ledger" "$kept_ledger" ;;
  *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
