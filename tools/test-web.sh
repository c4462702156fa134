#!/usr/bin/env bash
# Tests the browser build (build/web/site, made by tools/build-web.sh) in the
# system's headless Chromium: served on 127.0.0.1, driven by puppeteer-core
# (from npm, into tests/web/node_modules; it downloads no browser). Screenshots
# of the menu and a classic game land in build/web/shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v chromium >/dev/null || { echo "test-web: chromium is missing (run tools/install-deps.sh)" >&2; exit 1; }
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  echo "test-web: installing puppeteer-core"
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
exec node tests/web/browser_test.mjs build/web/site build/web/shots
