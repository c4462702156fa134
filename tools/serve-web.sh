#!/usr/bin/env bash
# Serves the browser version (build/web/site, made by tools/build-web.sh)
# and prints its address. Any static file server does the same job; this one
# listens on 127.0.0.1 unless told otherwise.
#   tools/serve-web.sh [PORT] [ADDRESS]     (default 8080 127.0.0.1)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-${VELMORA_WEB_PORT:-8080}}
address=${2:-127.0.0.1}
site=build/web/site
[ -f "$site/index.html" ] || { echo "serve-web: no $site/index.html; run tools/build-web.sh first" >&2; exit 1; }
echo "serve-web: Velmora at http://$address:$port/ (Ctrl-C stops)"
exec python3 "$(pwd)/tools/web_server.py" "$site" "$address" "$port"
