#!/usr/bin/env bash
# Takes a series of screenshots of real play in a window under Xvfb: the field in play, the
# cheering message after a shape, the win screen at the end of a level, the next level at its
# first shape with its name after the autoplayer's press on continue, the settings panel, and
# the HUD at three phone sizes and in a wide window. Each starts from the same save, two shapes
# before the end of level 1, and plays with the autoplayer. Writes PNG files to the folder given.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshots}"
mkdir -p "$out"
bin=./build/release/shatterloop
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target shatterloop; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/near.db" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")
rows = [("BricksShapeIndex", "int", 3), ("MoneyTotalIncome", "float", 900.0),
        ("Level_Add", "int", 14), ("Price_Add", "float", 25 * 1.12**14),
        ("Level_Power", "int", 4), ("Price_Power", "float", 60 * 1.15**4),
        ("Level_Income", "int", 3), ("Price_Income", "float", 40 * 1.12**3),
        ("IsTutorialFinished", "int", 1)]
c.executemany("INSERT INTO prefs VALUES(?,?,?)", rows)
c.commit()
PY
# seconds:name:extra options
for shot in "2.5:play:" "7.6:cheering:" "21:win:" "23.2:next-level:" "2:settings:--settings" \
  "2.5:hud-360x640:--window 360x640" "2.5:hud-390x844:--window 390x844" \
  "2.5:hud-412x915:--window 412x915" "2.5:hud-wide-1280x720:--window 1280x720"; do
  t=${shot%%:*}; rest=${shot#*:}; name=${rest%%:*}; extra=${rest#*:}
  cp "$tmp/near.db" "$tmp/run.db"
  # shellcheck disable=SC2086 # the extra options are words
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --seconds "$t" --seed 4 --autoplay $extra \
    --save "$tmp/run.db" --screenshot "$out/$name.png" >/dev/null 2>&1
  echo "$out/$name.png ($t s)"
done
