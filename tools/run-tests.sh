#!/usr/bin/env bash
# Builds the debug and sanitizer presets once each and runs every test of
# both in parallel. Exits non-zero on the first failing preset.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
presets=(${VELMORA_TEST_PRESETS:-debug asan})
# A throwaway PostgreSQL cluster on loopback, so the scores service's tests
# run on PostgreSQL as well as SQLite; VELMORA_PG=0 skips it.
if [ "${VELMORA_PG:-1}" != 0 ] && [ -z "${VELMORA_TEST_PG:-}" ]; then
  echo "=== postgresql: a test cluster on 127.0.0.1"
  # Under /tmp, not the checkout: as root the cluster runs as the postgres
  # user, who may not be able to enter the checkout's folder.
  pg_dir=$(mktemp -d /tmp/velmora-pg.XXXXXX)
  pg_env=$(bash tools/test-postgres.sh start "$pg_dir")  # a failure stops the run here
  eval "$pg_env"
  trap "bash '$PWD/tools/test-postgres.sh' stop '$pg_dir'" EXIT
fi
for preset in "${presets[@]}"; do
  echo "=== preset $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== preset $preset: tests"
  ctest --preset "$preset" -j "$jobs" --timeout 600
done
# The long monkey soak under the sanitizers (the asan build above), the
# seeds split over the cores; VELMORA_LONG_SOAK_FRAMES sets the frames per
# seed, 0 skips it.
long_soak_frames=${VELMORA_LONG_SOAK_FRAMES:-100000}
if [ "$long_soak_frames" != 0 ] && [[ " ${presets[*]} " == *" asan "* ]]; then
  echo "=== soak: every seed for $long_soak_frames frames under ASan"
  soak_start=$SECONDS
  bash tools/run-soak.sh "$long_soak_frames"
  echo "=== soak: $((SECONDS - soak_start)) s"
fi
# The browser build and its test in headless Chromium (dependencies reused
# from the machine's cache when there); VELMORA_WEB=0 skips them.
if [ "${VELMORA_WEB:-1}" != 0 ]; then
  echo "=== web: build and browser test"
  web_start=$SECONDS
  bash tools/build-web.sh
  bash tools/test-web.sh
  echo "=== web: $((SECONDS - web_start)) s"
fi
# The launch, loading screen and a short autoplay under ThreadSanitizer, in
# a window under Xvfb with the loader and audio threads; VELMORA_TSAN=0
# skips it.
if [ "${VELMORA_TSAN:-1}" != 0 ]; then
  echo "=== tsan: launch, loading screen and a short autoplay in a window"
  tsan_start=$SECONDS
  bash tools/run-tsan.sh
  echo "=== tsan: $((SECONDS - tsan_start)) s"
fi
# Short fuzz runs of every reader of outside bytes (clang + libFuzzer);
# VELMORA_FUZZ_SECONDS=0 skips them.
fuzz_seconds=${VELMORA_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  echo "=== fuzz: ${fuzz_seconds}s per target"
  bash tools/run-fuzz.sh "$fuzz_seconds"
fi
