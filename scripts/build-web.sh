#!/usr/bin/env bash
# Builds the web bundle into build-web/: index.html, the manifest and icons, the service worker,
# and the .js, .wasm and .data (level files and font) that Emscripten makes, the last three under
# names that carry the build id. Prints the sizes. Needs the packages of scripts/deps.sh
# (emscripten, fonts-dejavu-core, nlohmann-json3-dev, libstb-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$PWD/build-web"
# Emscripten's own output, before web/bundle.mjs gives it hashed names: the browser test makes
# a second build from it.
raw="$PWD/build/web/out"

for tool in emcmake emcc node cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-web: $tool is missing; run scripts/deps.sh" >&2
    exit 1
  fi
done
# Debian's emscripten finds its JavaScript tools (acorn, terser) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The object files and the raw output stay in build/web, so that build-web/ holds the bundle.
# The web build is the project's own CMakeLists.txt configured with Emscripten's toolchain; a
# build/web configured from another source folder (the web/ project of older trees) starts over.
mkdir -p "$out"
if [ -f build/web/CMakeCache.txt ] &&
   ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" build/web/CMakeCache.txt; then
  rm -rf build/web/CMakeCache.txt build/web/CMakeFiles
fi
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSHATTERLOOP_WEB_OUT="$raw" >/dev/null
cmake --build build/web -j "${SHATTERLOOP_JOBS:-$(nproc)}"

# The home-screen icons come from the painter that makes the desktop's, built for this machine.
cmake --preset release >/dev/null
cmake --build --preset release --target make_icons >/dev/null
mkdir -p build/web/icons
build/release/make_icons --web build/web/icons
node web/bundle.mjs --icons build/web/icons "$raw" "$out"

# Most servers compress on the way: the gzipped size is what a phone then downloads.
printf 'web bundle in %s\n' "$out"
for f in "$out"/shatterloop.*.wasm "$out"/shatterloop.*.js "$out"/shatterloop.*.data \
         "$out"/index.html "$out"/sw.js; do
  printf '  %-34s %9d bytes (%d gzipped)\n' "$(basename "$f")" "$(stat -c %s "$f")" \
    "$(gzip -9c "$f" | wc -c)"
done
