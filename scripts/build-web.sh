#!/usr/bin/env bash
# Builds the web bundle into build-web/: index.html, the manifest and icons, and the .js, .wasm
# and .data (level files and font) that Emscripten makes. Prints the sizes. Needs the packages
# of scripts/deps.sh (emscripten, fonts-dejavu-core, nlohmann-json3-dev, libstb-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$PWD/build-web"

for tool in emcmake emcc node cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-web: $tool is missing; run scripts/deps.sh" >&2
    exit 1
  fi
done
# Debian's emscripten finds its JavaScript tools (acorn, terser) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The object files stay in build/web, so that build-web/ holds the bundle and nothing else.
mkdir -p "$out"
emcmake cmake -S web -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSHATTERLOOP_WEB_OUT="$out" >/dev/null
cmake --build build/web -j "$(nproc)"

cp web/index.html web/manifest.webmanifest "$out/"
node web/make_icons.mjs "$out"

# Most servers compress on the way: the gzipped size is what a phone then downloads.
printf 'web bundle in %s\n' "$out"
for f in shatterloop.wasm shatterloop.js shatterloop.data; do
  printf '  %-18s %9d bytes (%d gzipped)\n' "$f" "$(stat -c %s "$out/$f")" \
    "$(gzip -9c "$out/$f" | wc -c)"
done
