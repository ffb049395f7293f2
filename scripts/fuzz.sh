#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer) and runs each for a
# short, bounded time on a seed corpus made here with zip and the project's packer.
# Usage: fuzz.sh BUILD_DIR   (KAVRO_FUZZ_SECONDS per target, default 30)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build-fuzz}"
seconds="${KAVRO_FUZZ_SECONDS:-30}"
jobs="${KAVRO_JOBS:-$(nproc)}"
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"

cmake -S "$root" -B "$dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" \
  -DKAVRO_FUZZ=ON -DKAVRO_TESTS=OFF -DKAVRO_BENCH=OFF -DKAVRO_CONTENT=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target fuzz_datafile fuzz_zip fuzz_strings kavlzo

work="$(mktemp -d)"
# The targets write every input to a file: keep those in memory when the machine can.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then inputs="$(mktemp -d /dev/shm/kavro-fuzz.XXXXXX)"; else inputs="$work/inputs"; fi
mkdir -p "$inputs"
trap 'rm -rf "$work" "$inputs"' EXIT
export TMPDIR="$inputs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
kavlzo="$dir/tools/kavlzo"

# Seeds: plain and compressed data files; stored, deflated and encrypted archives.
mkdir -p "$work/src" "$work/seed_datafile" "$work/seed_zip" "$work/corpus_datafile" "$work/corpus_zip" \
  "$work/seed_strings" "$work/corpus_strings"
(
  cd "$work/src"
  printf '<root><item id="1"/><item id="2"/></root>\n' > a.xml
  for i in $(seq 1 200); do printf 'line %d of a repeated text\n' "$((i % 7))"; done > b.txt
  head -c 3000 /dev/zero > zeros.bin
  printf 'kavlz' > five
  : > empty
)
for f in a.xml b.txt zeros.bin; do
  "$kavlzo" "$work/src/$f" "$work/seed_datafile/$f.kz"
done
cp "$work/src/a.xml" "$work/src/five" "$work/src/empty" "$work/seed_datafile/"
(
  cd "$work/src"
  zip -q -0 "$work/seed_zip/stored.zip" a.xml b.txt
  zip -q -9 "$work/seed_zip/deflated.zip" a.xml b.txt zeros.bin
  zip -q -0 -P secret "$work/seed_zip/locked_stored.zip" a.xml
  zip -q -9 -P secret "$work/seed_zip/locked_deflated.zip" b.txt
  mkdir -p sub && cp a.xml sub/ && zip -q -r "$work/seed_zip/folders.zip" sub
)

# Strings files: hand-made ones, the one LibreOffice saved, and a shipped one.
cp "$root"/tests/fuzz/seeds/strings/*.xml "$root/tests/engine/data/fixtures/translator_sheet.xml" "$work/seed_strings/"
cp "$root/assets/Resources/data/ru/strings.xml" "$work/seed_strings/shipped_ru.xml"

for target in datafile zip strings; do
  dict=()
  if [ -f "$root/tests/fuzz/$target.dict" ]; then dict=(-dict="$root/tests/fuzz/$target.dict"); fi
  echo "== fuzz_$target: ${seconds}s"
  log="$work/fuzz_$target.log"
  # A failing input is kept in the build folder (the work folder goes at exit), and the
  # whole report is shown.
  if ! "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/fuzz_$target-" -max_len=16384 -print_final_stats=1 "${dict[@]}" \
    "$work/corpus_$target" "$work/seed_$target" >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  tail -n 12 "$log"
done
