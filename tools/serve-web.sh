#!/usr/bin/env bash
# Serves the browser version (build/web/site, made by tools/build-web.sh) and
# prints its address. velmora-scores serves the site and the scores API on
# one address (127.0.0.1 unless told otherwise), with its boards in
# build/web/scores-data; it is built here (release preset) on first use.
# When it cannot be built, a plain static server serves the site and the
# game keeps its local boards only.
#   tools/serve-web.sh [PORT] [ADDRESS]     (default 8080 127.0.0.1)
#   VELMORA_SCORES=0 tools/serve-web.sh     (the plain static server)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-${VELMORA_WEB_PORT:-8080}}
address=${2:-127.0.0.1}
site=build/web/site
[ -f "$site/index.html" ] || { echo "serve-web: no $site/index.html; run tools/build-web.sh first" >&2; exit 1; }
scores=build/release/host/velmora-scores
if [ "${VELMORA_SCORES:-1}" != 0 ]; then
  echo "serve-web: building velmora-scores and the launcher that checks games (release preset)"
  targets=(velmora_scores)
  if cmake --preset release >build/serve-web-configure.log 2>&1; then
    # The launcher exists only where the desktop backend builds.
    if grep -q '^velmora_launcher:' <(cmake --build --preset release --target help 2>/dev/null); then
      targets+=(velmora_launcher)
    fi
    cmake --build --preset release -j "${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target "${targets[@]}" \
      >build/serve-web-build.log 2>&1 || echo "serve-web: build failed (see build/serve-web-build.log)" >&2
  else
    echo "serve-web: configure failed (see build/serve-web-configure.log)" >&2
  fi
fi
if [ "${VELMORA_SCORES:-1}" != 0 ] && [ -x "$scores" ]; then
  listen=$address
  case $address in *:*) listen="[$address]" ;; esac
  echo "serve-web: Velmora and its scores service at http://$listen:$port/ (Ctrl-C stops)"
  exec "$scores" --data build/web/scores-data --site "$site" --listen "$listen:$port"
fi
echo "serve-web: Velmora at http://$address:$port/ (static files only; Ctrl-C stops)"
exec python3 "$(pwd)/tools/web_server.py" "$site" "$address" "$port"
