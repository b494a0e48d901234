#!/usr/bin/env bash
# Builds the release build and makes the Debian package build/release/shatterloop_<version>_<arch>.deb
# (install it with `apt-get install ./build/release/shatterloop_*.deb`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target shatterloop desktop_icons
(cd build/release && cpack -G DEB >/dev/null)
ls build/release/shatterloop_*.deb
