#!/usr/bin/env bash
# Builds the release build and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target shatterloop
exec ./build/release/shatterloop "$@"
