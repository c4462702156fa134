#!/usr/bin/env bash
# Builds the launcher and library under ThreadSanitizer (preset `tsan`) and
# runs the game where its threads are: a window under Xvfb, with the
# animation loader thread and the audio thread (SDL's dummy driver), the
# start-up, the loading screen and the bot playing, twice on one data folder
# (a fresh store, then a stored one). Any report fails, and so does a run
# in which a thread that should have run never did (then TSan had nothing
# to compare and the run proves nothing).
#   tools/run-tsan.sh [FRAMES]    # frames per run (default 1500, ~25 s each)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-1500}
# Threads each run must have had, by name: the animation loader and SDL's
# audio device thread.
expected_threads=("velmora-loader" "SDLAudioP")
if ! command -v xvfb-run >/dev/null; then
  echo "tsan: FAILED (xvfb-run is missing: tools/install-deps.sh installs it)"
  exit 1
fi
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc 2>/dev/null || echo 2)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Inside Xvfb: the game in the background, its threads' names sampled from
# /proc while it runs (both expected threads live until the end).
cat >"$work/windowed.sh" <<'INNER'
log=$1 threads=$2
shift 2
"$@" >"$log" 2>&1 &
pid=$!
: >"$threads"
while kill -0 "$pid" 2>/dev/null; do
  cat /proc/"$pid"/task/*/comm >>"$threads" 2>/dev/null || true
  sleep 0.2
done
wait "$pid"
INNER
status=0
for run in fresh stored; do
  log=$work/$run.log
  threads=$work/$run.threads
  code=0
  SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
  TSAN_OPTIONS="halt_on_error=1 exitcode=66 report_signal_unsafe=0 suppressions=$PWD/tools/tsan-suppressions.txt" \
    xvfb-run -a -s "-screen 0 1280x1400x24" sh "$work/windowed.sh" "$log" "$threads" \
    build/tsan/host/velmora --seed 1 --autoplay 1 --frames "$frames" --data-dir "$work/data" || code=$?
  missing=""
  for name in "${expected_threads[@]}"; do
    grep -q "^$name" "$threads" || missing="$missing $name"
  done
  seen=$(sort -u "$threads" | tr '\n' ' ')
  if [ "$code" != 0 ]; then
    echo "tsan ($run store): FAILED (exit code $code)"
    cat "$log"
    status=1
  elif grep -q "ThreadSanitizer" "$log"; then
    echo "tsan ($run store): FAILED (a report)"
    cat "$log"
    status=1
  elif [ -n "$missing" ]; then
    echo "tsan ($run store): FAILED (fewer threads than it should: no$missing; seen: $seen)"
    status=1
  else
    echo "tsan ($run store): $frames frames in a window, threads: $seen, no report"
  fi
done
exit $status
