#!/usr/bin/env bash
# Builds the launcher and library under ThreadSanitizer (preset `tsan`) and
# runs the start-up, the loading screen and a short headless autoplay, twice
# on one data folder (a fresh store, then a stored one). Any report fails.
#   tools/run-tsan.sh [FRAMES]    # frames per run (default 6000)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-6000}
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc 2>/dev/null || echo 2)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for run in fresh stored; do
  log=$work/$run.log
  if ! TSAN_OPTIONS="halt_on_error=1 exitcode=66 report_signal_unsafe=0" \
       build/tsan/host/velmora --headless --seed 1 --autoplay 1 --frames "$frames" \
       --data-dir "$work/data" >"$log" 2>&1; then
    echo "tsan ($run store): FAILED"
    cat "$log"
    status=1
  elif grep -q "ThreadSanitizer" "$log"; then
    echo "tsan ($run store): FAILED (a report)"
    cat "$log"
    status=1
  else
    echo "tsan ($run store): $frames frames, no report"
  fi
done
exit $status
