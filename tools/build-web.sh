#!/usr/bin/env bash
# Builds the browser version: the libraries once (tools/build-web-deps.sh,
# reused from the machine's cache when present), then the game with the
# `web` preset. The site to serve lands in build/web/site/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
for tool in emcc pyftsubset wasm-opt brotli gzip pngquant lame; do
  command -v "$tool" >/dev/null || { echo "build-web: $tool is missing (run tools/install-deps.sh)" >&2; exit 1; }
done
VELMORA_WEB_DEPS=$(bash tools/build-web-deps.sh | tail -n1)
export VELMORA_WEB_DEPS
# A tree configured against another dependency folder starts afresh.
if [ -f build/web/CMakeCache.txt ] && ! grep -qF "CMAKE_FIND_ROOT_PATH:UNINITIALIZED=$VELMORA_WEB_DEPS" build/web/CMakeCache.txt &&
   ! grep -qF "CMAKE_FIND_ROOT_PATH:STRING=$VELMORA_WEB_DEPS" build/web/CMakeCache.txt; then
  rm -rf build/web
fi
mkdir -p build
cmake --preset web >build/web-configure.log 2>&1 || { mkdir -p build; cat build/web-configure.log >&2; exit 1; }
cmake --build --preset web -j "$jobs" --target velmora_web
out=build/web/host/web
site=build/web/site
rm -rf "$site"
mkdir -p "$site"
cp "$out"/index.html "$out"/index.js "$out"/index.wasm "$out"/index.data "$out"/sw.js "$out"/manifest.webmanifest \
   "$out"/icon-192.png "$out"/icon-512.png "$out"/icon-maskable-512.png "$site/"
# Files the page fetches once the menu is up (the background music).
cp -r "$out"/late "$site/late"
# binaryen's size passes once more over the linked module.
wasm-opt -Oz --strip-debug --strip-producers "$site/index.wasm" -o "$site/index.wasm.opt"
mv "$site/index.wasm.opt" "$site/index.wasm"
# Copies the server sends to a browser that takes them (Content-Encoding);
# the icons are PNG already.
for f in index.html index.js index.wasm index.data sw.js manifest.webmanifest; do
  gzip -9 -n -k -f "$site/$f"
  brotli -q 11 -k -f "$site/$f"
  # brotli keeps the time in whole seconds, which makes its copy look older
  # than the file; the servers send only a copy that is not older.
  touch -r "$site/$f" "$site/$f.gz" "$site/$f.br"
done
echo "build-web: site in $site ($(du -sh "$site" | cut -f1))"
