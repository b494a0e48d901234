#!/usr/bin/env bash
# Builds and runs every test twice: in the release build and in the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), both with warnings as errors, runs the fuzz
# targets of the file readers for a fixed number of inputs, then builds the web bundle and plays it
# in headless Chromium. Fails on any failure, compiler warning or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# SHATTERLOOP_JOBS caps the parallel jobs (and reaches scripts/build-web.sh) on a shared machine.
jobs=${SHATTERLOOP_JOBS:-$(nproc)}
for preset in release debug-asan; do
  echo "== $preset: configure and build"
  # Here every warning fails the build; a plain `cmake --preset` leaves them warnings. The build
  # folder keeps the setting until it is configured with -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF.
  cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  # The window, drawing and input tests need a display: a virtual one, as on any CI machine.
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz: the level-file and save readers, a short fixed run"
# A longer search: scripts/fuzz.sh --long SECONDS
bash scripts/fuzz.sh 20000

echo "== web: bundle and browser test"
bash scripts/build-web.sh
node web/test/browser_test.mjs

echo "== format check"
files=$(git ls-files '*.h' '*.cpp')
if [ -n "$files" ]; then
  clang-format --dry-run --Werror $files
fi
echo "all tests passed in both builds and in the browser in $((SECONDS / 60)) min $((SECONDS % 60)) s"
