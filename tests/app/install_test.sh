#!/usr/bin/env bash
# Installs the build into a fresh prefix and plays the installed game from another working
# directory: it must read the installed copy of its level files, `--levels` must still win, and
# the desktop entry, the icons and the AppStream metainfo must be where desktops look for them.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
app=org.shatterloop.Shatterloop
for f in bin/shatterloop share/shatterloop/levels/01_sweet_start.json \
  share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
  share/icons/hicolor/scalable/apps/$app.svg; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for size in 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$app.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$icon")"
done
desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml"

# A changed installed copy shows which files the game reads.
level=$prefix/share/shatterloop/levels/01_sweet_start.json
sed -i 's/"name": "Sweet Start"/"name": "Installed Copy"/' "$level"
grep -q '"Installed Copy"' "$level" || fail "could not edit $level"
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
out=$("$prefix/bin/shatterloop" --headless --seconds 1 --seed 1 --save "$tmp/save.db" 2>/dev/null)
echo "$out" | grep -q '"sceneName":"Installed Copy"' || fail "installed game did not play its copy: $out"
out=$("$prefix/bin/shatterloop" --headless --seconds 1 --seed 1 --save "$tmp/save.db" \
  --levels "$src/assets/levels" 2>/dev/null)
echo "$out" | grep -q '"sceneName":"Sweet Start"' || fail "--levels did not win: $out"
echo "installed game plays its own level files from any folder"
