#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing,
# so a second run costs a second. Run as root (or with sudo) on Debian 12.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev nlohmann-json3-dev libopenal-dev
  googletest libgtest-dev libbenchmark-dev libbox2d-dev
  libglfw3-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev fonts-dejavu-core
  xvfb xauth
  clang-format
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The browser test runs on Node.js with npm; machines that already have them keep theirs.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
