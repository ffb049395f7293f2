#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer + LeakSanitizer) and
# runs each for a short, bounded time on a seed corpus made here with zip, sox,
# rsvg-convert and the project's packer.
# Usage: fuzz.sh BUILD_DIR [NAME...]   (KAVRO_FUZZ_SECONDS overrides every target's time)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build-fuzz}"
shift || true
jobs="${KAVRO_JOBS:-$(nproc)}"
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"

# One line per target (tests/fuzz/fuzz_NAME.cpp): name, seconds, longest input in bytes.
# Its seeds come from a seed_NAME function below, if there is one, and its dictionary
# from tests/fuzz/NAME.dict, if there is one. Keep the seconds' sum well under five
# minutes: the build and the seeds take a minute or more besides.
targets=(
  "datafile 20 16384"
  "zip      20 16384"
  "strings  20 16384"
  "image    20 16384"
  "ogg      20 32768"
  "players  20 16384"
  "level    20 16384"
  "commands 15 1024"
  "controls 15 8192"
  "effects  10 16384"
  "usersettings 15 8192"
  "editions 15 16384"
  "screen_loading 15 8192"
  "tutorial_step 15 16384"
  "shop_grid 10 16384"
)

cmake -S "$root" -B "$dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" \
  -DKAVRO_FUZZ=ON -DKAVRO_TESTS=OFF -DKAVRO_BENCH=OFF -DKAVRO_CONTENT=OFF >/dev/null
build_targets=(kavlzo)
for line in "${targets[@]}"; do read -r name _ <<<"$line"; build_targets+=("fuzz_$name"); done
cmake --build "$dir" -j "$jobs" --target "${build_targets[@]}"

work="$(mktemp -d)"
# The targets write every input to a file: keep those in memory when the machine can.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then inputs="$(mktemp -d /dev/shm/kavro-fuzz.XXXXXX)"; else inputs="$work/inputs"; fi
mkdir -p "$inputs"
trap 'rm -rf "$work" "$inputs"' EXIT
export TMPDIR="$inputs"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
kavlzo="$dir/tools/kavlzo"

# Plain texts the seeds are made of.
mkdir -p "$work/src"
(
  cd "$work/src"
  printf '<root><item id="1"/><item id="2"/></root>\n' > a.xml
  for i in $(seq 1 200); do printf 'line %d of a repeated text\n' "$((i % 7))"; done > b.txt
  head -c 3000 /dev/zero > zeros.bin
  printf 'kavlz' > five
  : > empty
)

# Plain and compressed data files.
seed_datafile() {
  for f in a.xml b.txt zeros.bin; do "$kavlzo" "$work/src/$f" "$1/$f.kz"; done
  cp "$work/src/a.xml" "$work/src/five" "$work/src/empty" "$1/"
}

# Stored, deflated and encrypted archives, and one with a folder.
seed_zip() {
  (
    cd "$work/src"
    zip -q -0 "$1/stored.zip" a.xml b.txt
    zip -q -9 "$1/deflated.zip" a.xml b.txt zeros.bin
    zip -q -0 -P secret "$1/locked_stored.zip" a.xml
    zip -q -9 -P secret "$1/locked_deflated.zip" b.txt
    mkdir -p sub && cp a.xml sub/ && zip -q -r "$1/folders.zip" sub
  )
}

# Strings files: hand-made ones, the one LibreOffice saved, and a shipped one.
seed_strings() {
  cp "$root"/tests/fuzz/seeds/strings/*.xml "$root/tests/engine/data/fixtures/translator_sheet.xml" "$1/"
  cp "$root/assets/Resources/data/ru/strings.xml" "$1/shipped_ru.xml"
}

# Profiles as the game saves them, the template player inside a profiles file, and the
# binary form made by the profiles' tests.
seed_players() {
  cp "$root/tests/game/app/fixtures/players.xml" "$1/two_profiles.xml"
  { printf '<Players current="">'; sed '1,/^<player/{/^<player/!d}' "$root/assets/Resources/data/share/main/other/player.xml"; printf '</Players>'; } > "$1/template.xml"
  printf '\001\000\000\000p\000\000\000?\000\000\000?\001\001\001\000\000\000\004\000\000\000life\005\000\000\000' > "$1/binary"
}

# The shipped loading screen and a small one with two splashes.
seed_screen_loading() {
  cp "$root/assets/Resources/data/share/main/other/screen_loading.xml" "$1/shipped.xml"
  printf '<s><splashes time_per_splash="1" time_fade="" back_color="255 1 2 3"><a><FILE>a.png</FILE><POS>5</POS></a><b><FILE>b.png</FILE><HOT_SPOT/></b></splashes></s>' > "$1/two.xml"
}

# Every shipped tutorial step, and one with bad delays, cells and colours.
seed_tutorial_step() {
  for file in "$root"/assets/levels/*/tutorial/*/*.xml; do
    cp "$file" "$1/$(basename "$(dirname "$file")")_$(basename "$file")"
  done
  printf '<window _type="TWindow_TutorialStep" _name="odd"><GUI><IMAGE ID="5" TEXTURE="e.png"/></GUI><messages_start><m value="gameplay::process::undo" delay="x"/><m delay="1e40"/></messages_start><finish><action value="use_hint"/><elements value="0 0|0 0|a b|1"/></finish><settings><param key="error_time" value="-1"/><param key="error_color_start" value="zz"/><param key="error_id" value="5"/><param key="button_next" value="5"/></settings></window>' > "$1/odd.xml"
}

# The shipped store grid, and one with an unknown item, a bad flag and no widgets.
seed_shop_grid() {
  cp "$root/assets/Resources/data/share/main/windows/shop_grid.xml" "$1/shipped.xml"
  printf '<pages cols="2" rows="1"><a type="no_such_item" gameplayonly="maybe" size="10 10"><GUI><BUTTON5 ID="1" TEXTURE="b.png"/><IMAGE ID="6" TEXTURE="m.png"/></GUI></a><b type="life"/><c type="refill_hint" gameplayonly="1" size="x"/></pages>' > "$1/odd.xml"
}

# Level files: small boards with and without blocks, and one short of cells.
seed_commands() {
  cp "$root"/tests/fuzz/seeds/commands/*.txt "$1/"
}

seed_level() {
  cp "$root"/tests/fuzz/seeds/level/*.xml "$1/"
}

# The in-level controls' shipped documents, each behind the byte that picks its place.
seed_controls() {
  local i=0 part
  for part in check_mode hint_button pause_button store_button reset_selection; do
    { printf '%d' "$i"; cat "$root/assets/Resources/data/share/main/gameplay/$part.xml"; } > "$1/$part.xml"
    i=$((i + 1))
  done
}

# The shipped effects, one without its flights, one cut short.
seed_effects() {
  local shipped="$root/assets/Resources/data/share/main/gameplay/effects.xml"
  cp "$shipped" "$1/shipped.xml"
  printf '<effects><animations><hint name="hint" TEXTURE="h"><ANIMATION/></hint><a TEXTURE="x"><ANIMATION/></a></animations><settings><param key="end_level_time" value="-3"/></settings><hint_fly deflection1="x" speed="nan"/></effects>' > "$1/odd.xml"
  head -c 300 "$shipped" > "$1/cut_short.xml"
}

# The user's settings as the game saves them, one without "fullscreen", one cut short.
seed_usersettings() {
  cp "$root/tests/game/app/fixtures/game_saved.xml" "$1/saved.xml"
  printf '<game><param key="lang" value="ru"/></game>' > "$1/no_fullscreen.xml"
  head -c 40 "$root/tests/game/app/fixtures/game_saved.xml" > "$1/cut_short.xml"
}

# The shipped editions, and a cascade whose match comes after defaults and before another.
seed_editions() {
  cp "$root/assets/Resources/data/share/main/other/editions.xml" "$1/shipped.xml"
  printf '<e><a><param key="gameplay" value="data/share/main/other gameplay.xml"/></a><b><param key="type" value="desktop"/></b><c><param key="type" value="x"/></c></e>' > "$1/cascade.xml"
}

# PNGs of a few sizes, with and without transparency, one cut short; a small BMP.
seed_image() {
  local svg="$work/src/picture.svg"
  for size in "1 1" "16 16" "7 3"; do
    read -r w h <<<"$size"
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">
<rect width="%d" height="%d" fill="#3a7"/><circle cx="%d" cy="%d" r="%d" fill="#f00" fill-opacity="0.5"/></svg>\n' \
      "$w" "$h" "$w" "$h" "$((w / 2))" "$((h / 2))" "$(((w + 1) / 3))" > "$svg"
    rsvg-convert -o "$1/picture_${w}x${h}.png" "$svg"
  done
  head -c 60 "$1/picture_16x16.png" > "$1/cut_short.png"
  # 2 x 2, 24 bits per pixel, rows padded to 4 bytes.
  printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' > "$1/two.bmp"
  printf '\xff\x00\x00\x00\xff\x00\x00\x00\x00\x00\xff\xff\xff\xff\x00\x00' >> "$1/two.bmp"
}

# Mono and stereo Vorbis at a few rates, one longer than a streaming chunk, one cut short.
seed_ogg() {
  sox -q -n -r 8000 -c 1 -C 0 "$1/mono_8k.ogg" synth 0.2 sine 440
  sox -q -n -r 22050 -c 2 -C 0 "$1/stereo_22k.ogg" synth 1.2 sine 300 sine 500
  sox -q -n -r 44100 -c 1 -C 0 "$1/silence.ogg" trim 0 0.05
  head -c 3000 "$1/stereo_22k.ogg" > "$1/cut_short.ogg"
}

for line in "${targets[@]}"; do
  read -r name seconds max_len <<<"$line"
  # Only the targets named on the command line, when some are.
  if [ "$#" -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  seconds="${KAVRO_FUZZ_SECONDS:-$seconds}"
  seeds="$work/seed_$name" corpus="$work/corpus_$name"
  mkdir -p "$seeds" "$corpus"
  if declare -F "seed_$name" >/dev/null; then "seed_$name" "$seeds"; fi
  dict=()
  if [ -f "$root/tests/fuzz/$name.dict" ]; then dict=(-dict="$root/tests/fuzz/$name.dict"); fi
  echo "== fuzz_$name: ${seconds}s"
  log="$work/fuzz_$name.log"
  # A failing input is kept in the build folder (the work folder goes at exit), and the
  # whole report is shown.
  if ! "$dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/fuzz_$name-" -max_len="$max_len" -print_final_stats=1 "${dict[@]}" \
    "$corpus" "$seeds" >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  tail -n 12 "$log"
done
