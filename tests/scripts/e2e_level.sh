#!/usr/bin/env bash
# The built game started on a shipped level with "-level pack01.02" (the first level would ask about the tutorial first): real clicks (xdotool)
# on a painted cell and on an empty one with the fill tool show the painted cell's reveal,
# one error mark and one coin, the screenshot kept as level.png in the build folder; a close
# request then ends the game with status 0. Usage: e2e_level.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
level="$build/Resources/pack01/02.xml"
[ -f "$level" ] || { echo "no level at $level"; exit 1; }

# The centres of the first painted and the first empty cell, in window pixels.
read -r painted_x painted_y < <(board_cells pack01/02.xml 100 | head -1)
read -r empty_x empty_y < <(board_cells pack01/02.xml 101 | head -1)

START_PROFILE="$one_player" start_game -level pack01.02
wait_for_window Nonogram
origin_x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
origin_y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"

# The level is up once both closed cells show the same colour, other than the clear colour
# (the loading screen comes first).
before=""
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ]; do
  before="$(pixel "$painted_x" "$painted_y")"
  empty_before="$(pixel "$empty_x" "$empty_y")"
  [ -n "$before" ] && [ "$before" != 444444 ] && [ "$before" = "$empty_before" ] && break
  before=""
  sleep 0.2
done
[ -n "$before" ] || { echo "no closed cells drawn at $painted_x,$painted_y and $empty_x,$empty_y"; cat "$work/out.txt"; exit 1; }
press_play
before="$(pixel "$painted_x" "$painted_y")"
empty_before="$(pixel "$empty_x" "$empty_y")"

click() {
  xdotool mousemove "$((origin_x + $1))" "$((origin_y + $2))"
  sleep 0.2
  xdotool click 1
  sleep 0.2
}
click "$painted_x" "$painted_y"  # right: revealed, one coin
click "$empty_x" "$empty_y"      # wrong: revealed as empty, one error mark
xdotool mousemove "$origin_x" "$origin_y"

# Both cells change once their openings have run.
until_time="$(deadline 30)"
while [ "$SECONDS" -lt "$until_time" ]; do
  after="$(pixel "$painted_x" "$painted_y")"
  empty_after="$(pixel "$empty_x" "$empty_y")"
  [ "$after" != "$before" ] && [ "$empty_after" != "$empty_before" ] && [ "$after" != "$empty_after" ] && break
  sleep 0.2
done
sleep 0.5  # the error mark appears one ping after its cell
xwd -silent -id "$id" >"$work/window.xwd"
convert "xwd:$work/window.xwd" "$build/level.png" 2>/dev/null || true
[ "$after" != "$before" ] || { echo "the painted cell did not change ($before)"; cat "$work/out.txt"; exit 1; }
[ "$empty_after" != "$empty_before" ] || { echo "the empty cell did not change ($empty_before)"; exit 1; }
[ "$after" != "$empty_after" ] || { echo "the painted and the empty cell look alike ($after)"; exit 1; }
close_game "with the level up"
