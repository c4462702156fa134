#!/usr/bin/env bash
# The long monkey soak: every seed of Seeds/MonkeySoak for FRAMES frames
# under AddressSanitizer + UBSan (the `asan` preset's test_soak, built here
# when missing), the seeds split over the cores. Faults that need a long
# game history (a restart after 65,000 frames of play) show only here; the
# short soak (15,000 frames a seed) stays in ctest.
#   tools/run-soak.sh [FRAMES]    # frames per seed (default 100000)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-100000}
jobs=$(nproc 2>/dev/null || echo 2)
bin=build/asan/tests/soak/test_soak
if [ ! -x "$bin" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs" --target test_soak
fi
# "Seeds/MonkeySoak." then "  EveryScreenAndModeHoldsItsInvariants/0  # GetParam() = 1"
cases=$("$bin" --gtest_list_tests --gtest_filter='Seeds/*' |
  awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}')
if [ -z "$cases" ]; then
  echo "soak: FAILED (no seeds listed)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELMORA_SOURCE_DIR=$PWD VELMORA_SOAK_FRAMES=$frames
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$SECONDS
status=0
printf '%s\n' $cases | xargs -P "$jobs" -I{} sh -c '
  log="$2/$(echo "$1" | tr "/" "_").log"
  if "$3" --gtest_filter="$1" >"$log" 2>&1; then
    grep "frames," "$log" | sed "s/^/soak: /"
  else
    echo "soak: $1: FAILED"
    grep -E "ERROR: |SUMMARY: |Failure|^    #[0-9] " "$log" | head -30
    exit 1
  fi' sh {} "$work" "$bin" || status=1
echo "soak: $(printf '%s\n' $cases | wc -l) seeds x $frames frames under ASan+UBSan in $((SECONDS - start)) s on $jobs cores"
exit $status
