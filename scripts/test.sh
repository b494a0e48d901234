#!/usr/bin/env bash
# Builds and runs every test twice: in the release build and in the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer). Fails on any failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=$(nproc)
for preset in release debug-asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done

echo "== format check"
files=$(git ls-files '*.h' '*.cpp')
if [ -n "$files" ]; then
  clang-format --dry-run --Werror $files
fi
echo "all tests passed in both builds"
