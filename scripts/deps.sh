#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, the web build and the packaging need,
# only those that are missing, so a second run costs a second. Run as root (or with sudo) on
# Debian 12.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev nlohmann-json3-dev libopenal-dev
  googletest libgtest-dev libbenchmark-dev libbox2d-dev
  libglfw3-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev fonts-dejavu-core
  xvfb xauth
  clang-format python3
  clang-14 libclang-rt-14-dev
  # the web build and its browser test
  emscripten chromium
  # packaging: the .deb's library dependencies, and the checks of the desktop entry and metainfo
  dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The web build and the browser test run on Node.js (Debian's 18 or newer) and need no npm
# package; a machine that already has Node.js, from Debian or elsewhere, keeps its own.
command -v node >/dev/null || missing+=(nodejs)

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
