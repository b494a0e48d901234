#!/usr/bin/env bash
# Takes a series of screenshots of real play in a window under Xvfb: the field in play, the
# cheering message after a shape, the win screen at the end of a level and the next level
# after the autoplayer's press on continue. Each starts from the same save, one shape before
# the end of level 1, and plays with the autoplayer. Writes PNG files to the folder given.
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
for shot in "2.5:play" "4.6:cheering" "20.5:win" "24:next-level"; do
  t=${shot%%:*}; name=${shot#*:}
  cp "$tmp/near.db" "$tmp/run.db"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --seconds "$t" --seed 4 --autoplay \
    --save "$tmp/run.db" --screenshot "$out/$name.png" >/dev/null 2>&1
  echo "$out/$name.png ($t s)"
done
