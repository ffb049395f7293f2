#!/usr/bin/env bash
# The built game opens at its title. On a first start with no profile (the desktop edition
# makes no default player), Play asks a name: "Anna" typed with real keys and OK make her the saved,
# current player and the title gives way to the packs. A second start greets Anna; Exit asks,
# No leaves the game running, Yes ends it with status 0. Screenshots kept as title*.png in
# the build folder. Usage: e2e_title.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1

# Window pixels of the title's layout, on the buttons beside their captions.
play=(440 430) exit_button=(440 590) yes=(322 440) no=(562 440) ok=(322 450) field=(512 350)
greeting_row=321

click() {
  xdotool mousemove "$((origin_x + $1))" "$((origin_y + $2))"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}

# wait_pixel X Y TEST WHAT: until the pixel passes TEST (a shell test on $p), at most 60 s.
wait_pixel() {
  local until_time
  until_time="$(deadline 60)"
  while [ "$SECONDS" -lt "$until_time" ]; do
    p="$(pixel "$1" "$2")"
    if [ -n "$p" ] && eval "$3"; then return 0; fi
    sleep 0.2
  done
  echo "$4 (pixel $1,$2 is $p)"; cat "$work/out.txt"; exit 1
}

# click_until X Y PX PY TEST WHAT: a click at X,Y, again while the pixel PX,PY has not passed
# TEST and held it within 15 s (a slow machine's fades take no clicks, as a player who clicks
# during one finds), at most four clicks; then WHAT is the failure.
click_until() {
  local tries
  for tries in 1 2 3 4; do
    click "$1" "$2"
    pixel_holds 15 "$3" "$4" "$5" && return 0
  done
  echo "$6 (pixel $3,$4 is ${p:-unreadable})"; cat "$work/out.txt"; exit 1
}

# Coral buttons: red well above blue.
coral='[ $((16#${p:0:2})) -gt 200 ] && [ $((16#${p:4:2})) -lt 160 ]'
# Teal buttons (a question's no): green well above red.
teal='[ $((16#${p:0:2})) -lt 120 ] && [ $((16#${p:2:2})) -gt 150 ]'

open_title() {
  wait_for_window Nonogram
  origin_x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
  origin_y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
  wait_pixel "${play[@]}" "$coral" "no Play button on the title"
  sleep 0.5  # the title's fade-in
}

# The greeting row as a checksum of its pixels.
greeting_sum() {
  xwd -silent -id "$id" | convert xwd:- -crop "400x40+312+$((greeting_row - 20))" rgb:- | md5sum
}

# First start: no player yet.
start_game
saves="$work/data"
open_title
xwd -silent -id "$id" | convert xwd:- "$build/title.png"
first_greeting="$(greeting_sum)"
click_until "${play[@]}" "${field[@]}" '[ $((16#${p:0:2})) -gt 128 ]' "no name field after Play"
sleep 0.5  # the question's fade-in
click "${field[@]}"
xdotool type --delay 60 Anna
sleep 0.5
click "${ok[@]}"
players="$(find "$saves" -name players.xml | head -1)"
until_time="$(deadline 30)"
while [ "$SECONDS" -lt "$until_time" ]; do
  players="$(find "$saves" -name players.xml | head -1)"
  [ -n "$players" ] && grep -q 'name="Anna"' "$players" && break
  sleep 0.2
done
[ -n "$players" ] && grep -q 'name="Anna"' "$players" || { echo "no player Anna saved"; cat "$work/out.txt"; exit 1; }
python3 - "$players" <<'PY' || { echo "Anna is not the current player"; cat "$players"; exit 1; }
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sys.exit(0 if root.get("current") == "Anna" and [p.get("name") for p in root.findall("player")] == ["Anna"] else 1)
PY
# The title gives way: Play's coral is gone once the cover has passed.
wait_pixel "${play[@]}" "! { $coral; }" "the title stayed up after Play"
xwd -silent -id "$id" | convert xwd:- "$build/title_after_play.png"
close_game "after Play"

# Second start over the same saves: Anna is greeted, so the greeting row differs from the
# first start's.
(cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!
open_title
xwd -silent -id "$id" | convert xwd:- "$build/title_anna.png"
[ "$(greeting_sum)" != "$first_greeting" ] || { echo "the greeting did not change for Anna"; exit 1; }

# Exit asks; No keeps the game, Yes ends it with status 0.
click_until "${exit_button[@]}" "${no[@]}" "$teal" "no question after Exit"
xwd -silent -id "$id" | convert xwd:- "$build/title_exit.png"
# Gone once the spot is the title's dark blue again, not the button or the panel fading out.
dark='[ $((16#${p:0:2})) -lt 96 ] && [ $((16#${p:2:2})) -lt 96 ]'
click_until "${no[@]}" "${no[@]}" "$dark" "the question stayed up after No"
kill -0 "$pid" 2>/dev/null || { echo "No ended the game"; cat "$work/out.txt"; exit 1; }
click_until "${exit_button[@]}" "${yes[@]}" "$coral" "no question after the second Exit"
click "${yes[@]}"
wait_end 60 || { echo "Yes did not end the game"; exit 1; }
[ "$status" -eq 0 ] || { echo "exit status $status after Yes"; cat "$work/out.txt"; exit 1; }
