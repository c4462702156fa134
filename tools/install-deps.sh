#!/usr/bin/env bash
# Installs the Debian 12 packages Velmora needs to build, run and test.
# Safe to run again; uses sudo when not root.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev libtinyxml2-dev nlohmann-json3-dev libstb-dev
  libpng-dev libjpeg62-turbo-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  libmp3lame-dev lame
  openjdk-17-jdk-headless
  xvfb xauth
  fonts-dejavu-core fonts-wqy-microhei
  clang-14 libclang-rt-14-dev
  emscripten chromium fonttools binaryen pngquant brotli
  libcpp-httplib-dev libpqxx-dev libssl-dev postgresql
)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# npm for the browser test's driver; a machine whose Node.js came from
# elsewhere already has it.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
