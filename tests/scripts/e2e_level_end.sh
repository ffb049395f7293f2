#!/usr/bin/env bash
# The built game's level end played with real clicks (xdotool): every painted cell of
# "-level pack01.02" clicked wins it (the first level asks about the tutorial first), and
# players.xml then holds its stars, its time and the
# next level open; on "-level pack01.03" three clicks on empty cells lose it, the question
# after the loss shows its panel 2 s later (screenshot kept as level_lost.png in the build
# folder), and its restart button starts the level again with its errors gone.
# Usage: e2e_level_end.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1


click() {
  xdotool mousemove "$((origin_x + $1))" "$((origin_y + $2))"
  sleep 0.15
  xdotool click 1
  sleep 0.15
}

# play LEVEL: starts the game on the level and waits until its first cell is drawn closed.
play() {
  START_PROFILE="$one_player" start_game -level "$1"
  wait_for_window Nonogram
  origin_x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
  origin_y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
  read -r first_x first_y < <(board_cells "$2" 100 | head -1)
  closed=""
  local until_time
  until_time="$(deadline 60)"
  while [ "$SECONDS" -lt "$until_time" ]; do
    closed="$(pixel "$first_x" "$first_y")"
    [ -n "$closed" ] && [ "$closed" != 444444 ] && break
    closed=""
    sleep 0.2
  done
  [ -n "$closed" ] || { echo "$1: no board drawn"; cat "$work/out.txt"; exit 1; }
  sleep 1
  press_play
}

# --- A won level is saved with its stars and opens the next one.
play pack01.02 pack01/02.xml
while read -r x y; do click "$x" "$y"; done < <(board_cells pack01/02.xml 100)
wait_saved_levels 'levels.get("pack01.02", {}).get("stars") == "3" and float(levels.get("pack01.02", {}).get("time", "9999")) < 9999 and levels.get("pack01.03", {}).get("is_open") in ("1", "true")' \
  "no players.xml with 3 stars on pack01.02 and pack01.03 open"
close_game "after a won level"

# --- A lost level asks after 2 s; restart closes every cell again.
play pack01.03 pack01/03.xml
while read -r x y; do click "$x" "$y"; done < <(board_cells pack01/03.xml 101 | head -3)
sleep 0.5
# A bare stretch of the question's card, between its text and its answers.
card=(512 370)
panel_before="$(pixel "${card[@]}")"
panel=""
until_time="$(deadline 30)"
while [ "$SECONDS" -lt "$until_time" ]; do
  panel="$(pixel "${card[@]}")"
  [ "$panel" = fff7ec ] && break
  panel=""
  sleep 0.2
done
[ -n "$panel" ] || { echo "no question panel after the loss (was $panel_before)"; cat "$work/out.txt"; exit 1; }
[ "$panel_before" != fff7ec ] || { echo "the question showed before its 2 s delay"; exit 1; }
sleep 0.5
xwd -silent -id "$id" >"$work/window.xwd"
convert "xwd:$work/window.xwd" "$build/level_lost.png" 2>/dev/null || true
mark="$(pixel 38 640)"  # the first of the three error marks
click 392 440  # restart
reopened=""
until_time="$(deadline 30)"
while [ "$SECONDS" -lt "$until_time" ]; do
  now="$(pixel "${card[@]}")"
  mark_now="$(pixel 38 640)"
  [ "$now" != fff7ec ] && [ "$mark_now" != "$mark" ] && { reopened=1; break; }
  sleep 0.2
done
[ -n "$reopened" ] || { xwd -silent -id "$id" >"$work/window.xwd"; convert "xwd:$work/window.xwd" "$build/level_restart_failed.png" 2>/dev/null || true; echo "restart did not start the level again: panel $now, first error mark $mark_now (lost: $mark)"; cat "$work/out.txt"; exit 1; }
close_game "after a restart"
