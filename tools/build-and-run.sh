#!/usr/bin/env bash
# Builds the release preset and starts the game. Extra arguments go to the
# launcher (see `velmora --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target velmora_launcher
exec build/release/host/velmora "$@"
