#!/usr/bin/env bash
# Tests the browser build (build/web/site, made by tools/build-web.sh) in the
# system's headless Chromium: served on 127.0.0.1, driven by puppeteer-core
# (from npm, into tests/web/node_modules; it downloads no browser). Screenshots
# of the menu and a classic game land in build/web/shots/. Game records for
# the page to play back are made first by the desktop launcher at 720x1280
# (VELMORA_LAUNCHER, else the debug preset's, built when missing); the page
# is also served by velmora-scores (VELMORA_SCORES_SERVICE, else the debug
# preset's), which plays its games with that launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v chromium >/dev/null || { echo "test-web: chromium is missing (run tools/install-deps.sh)" >&2; exit 1; }
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  echo "test-web: installing puppeteer-core"
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
launcher=${VELMORA_LAUNCHER:+$(realpath "$VELMORA_LAUNCHER")}
scores=${VELMORA_SCORES_SERVICE:+$(realpath "$VELMORA_SCORES_SERVICE")}
targets=()
[ -n "$launcher" ] || { launcher=$PWD/build/debug/host/velmora; [ -x "$launcher" ] || targets+=(velmora_launcher); }
[ -n "$scores" ] || { scores=$PWD/build/debug/host/velmora-scores; [ -x "$scores" ] || targets+=(velmora_scores); }
if [ ${#targets[@]} -gt 0 ]; then
  cores=$(nproc 2>/dev/null || echo 2)
  cmake --preset debug >/dev/null
  cmake --build --preset debug -j "$(( cores < 6 ? cores : 6 ))" --target "${targets[@]}" >/dev/null
fi
records=$(mktemp -d /tmp/velmora-web-records.XXXXXX)
trap 'rm -rf "$records"' EXIT
# One game of each mode (MODE:GAME-SEED; the bot's games of these seeds are
# among the shortest: 279, 147, 29 and 320 drops), made side by side.
games=${VELMORA_WEB_WATCH_GAMES:-0:80 1:3 3:2 4:21}
for game in $games; do
  mode=${game%%:*} seed=${game##*:}
  "$launcher" --headless --autoplay 1 --mode "$mode" --game-seed "$seed" --records "$records/m$mode" --size 720x1280 \
    --mute --data-dir "$records/data$mode" --events "$records/mode$mode.events" >"$records/log$mode" 2>&1 &
done
for game in $games; do
  wait -n || { cat "$records"/log* >&2; echo "test-web: the launcher could not make a record" >&2; exit 1; }
done
for game in $games; do
  mode=${game%%:*}
  mv "$records/m$mode"/*.vrec "$records/mode$mode.vrec"
done
# The page is also served by the scores service, which checks its games with the launcher.
VELMORA_WEB_RECORDS=$records VELMORA_SCORES_SERVICE=$scores VELMORA_SCORES_LAUNCHER=$launcher \
  node tests/web/browser_test.mjs build/web/site build/web/shots
