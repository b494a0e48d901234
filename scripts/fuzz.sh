#!/usr/bin/env bash
# Builds the fuzz targets of the level-file and save readers with clang and libFuzzer (with
# AddressSanitizer and UndefinedBehaviorSanitizer) into build/fuzz/, and runs each one on a seed
# corpus made from the real files.
#
#   scripts/fuzz.sh              a short fixed run of each target, as the test command does
#   scripts/fuzz.sh RUNS         RUNS inputs per target
#   scripts/fuzz.sh --long SECS  each target for SECS seconds on 6 workers, for a deeper search;
#                                the corpora in build/fuzz/corpus-* grow and are kept
#
# Prints the executions of each target and their total. Fails on any crash, leak or timeout.
set -euo pipefail
cd "$(dirname "$0")/.."

CXX=${FUZZ_CXX:-clang++-14}
command -v "$CXX" >/dev/null || CXX=clang++
out=build/fuzz
mkdir -p "$out"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Isrc -Ifuzz -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion)
store=(src/platform/store/key_value_store.cpp src/platform/store/broken_copy.cpp
       src/platform/scene/log.cpp src/core/stored_keys.cpp)

build() {
  local name=$1; shift
  if [ ! -x "$out/$name" ] || [ -n "$(find fuzz src scripts/fuzz.sh -newer "$out/$name" \( -name '*.[ch]*' -o -name fuzz.sh \) | head -1)" ]; then
    echo "== fuzz: build $name"
    "$CXX" "${flags[@]}" "$@" -o "$out/$name"
  fi
}
build fuzz_level_file fuzz/fuzz_level_file.cpp src/app/level_file.cpp
build fuzz_save_text fuzz/fuzz_save_text.cpp src/platform/store/local_storage_backend.cpp "${store[@]}"
build fuzz_save_file fuzz/fuzz_save_file.cpp src/platform/store/sqlite_store_backend.cpp \
  src/platform/store/sqlite_save_check.cpp "${store[@]}" -lsqlite3

# Seeds: the shipped levels, and a save as real play leaves it in both of its forms.
mkdir -p "$out/corpus-level" "$out/corpus-text" "$out/corpus-file"
cp assets/levels/*.json "$out/corpus-level/"
cp fuzz/regressions/level-*.json "$out/corpus-level/"  # inputs that once broke a promise
cp fuzz/regressions/save-*.db "$out/corpus-file/"
if [ ! -s "$out/corpus-file/played.db" ]; then
  rm -f "$out/seed.db"*
  if [ -x build/release/shatterloop ]; then
    build/release/shatterloop --headless --autoplay --seconds 120 --seed 1 \
      --save "$out/seed.db" >/dev/null 2>&1
  fi
  if [ -s "$out/seed.db" ]; then cp "$out/seed.db" "$out/corpus-file/played.db"; fi
fi
cat > "$out/corpus-text/played.json" <<'JSON'
{"BricksShapeIndex":{"type":"int","value":2},"CurrentLevelIndex":{"type":"int","value":3},"IsTutorialFinished":{"type":"int","value":1},"Level_Add":{"type":"int","value":12},"Level_Income":{"type":"int","value":4},"Level_Power":{"type":"int","value":5},"MoneyTotalIncome":{"type":"float","value":1234.5},"Price_Add":{"type":"float","value":96.47},"Price_Income":{"type":"float","value":62.9},"Price_Power":{"type":"float","value":105.7},"Tutorial":{"type":"int","value":1}}
JSON

runs=${1:-20000}
long=""
if [ "${1:-}" = "--long" ]; then long=${2:-600}; fi

total=0
for target in level:fuzz_level_file text:fuzz_save_text file:fuzz_save_file; do
  corpus=$out/corpus-${target%%:*}
  bin=$out/${target#*:}
  log=$out/${target#*:}.log
  if [ -n "$long" ]; then
    # -fork keeps going past the first slow input and spreads the work over the workers.
    "$bin" "$corpus" -fork=6 -max_total_time="$long" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/" \
      -print_final_stats=1 >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
    n=$( (grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" || true) | awk '{s+=$2} END {print s+0}')
    if [ "$n" = 0 ]; then n=$( (grep -o '^#[0-9]*' "$log" || true) | tail -1 | tr -d '#'); fi
  else
    "$bin" "$corpus" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/" -print_final_stats=1 \
      >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
    n=$( (grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" || true) | awk '{s+=$2} END {print s+0}')
  fi
  echo "fuzz: ${target#*:}: $n executions, no crash, leak or timeout"
  total=$((total + n))
done
echo "fuzz: $total executions in total"
