#!/usr/bin/env bash
# The built game started on the tutorial's first level with "-level tutorial01.01": the
# level's first step is drawn as its panel beside the board (screenshot kept as
# tutorial_step.png in the build folder), a real click (xdotool) on the step's next button
# puts the second step's text in its place, the other steps played as their files ask win
# the level and players.xml then holds its star; a close request ends the game with status 0.
# Usage: e2e_tutorial_level.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
scripts="$(cd "$(dirname "$0")" && pwd)"
steps="$build/Resources/tutorial01/tutorial/01"
[ -f "$steps/s00.xml" ] && [ -f "$steps/s01.xml" ] || { echo "no tutorial steps in $steps"; exit 1; }

# step_geometry FILE: "panel_x panel_y text_x0 text_y0 text_x1 text_y1 next_x next_y" of a
# step file: a point inside its panel clear of the text, the box the text lies in, and the
# centre of its next button, all from the file.
step_geometry() {
  python3 - "$scripts" "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
sys.path.insert(0, sys.argv[1])
import game_screen
root = ET.parse(sys.argv[2]).getroot()
gui = root.find("GUI")
settings = {p.get("key"): p.get("value") for p in root.find("settings")}
image = next(e for e in gui if e.tag == "IMAGE")
cx, cy = game_screen.find_widget(gui, image.get("ID"))
w, h = game_screen.numbers(image.find("SIZE").text)[:2]
text = next(e for e in gui if e.tag == "WLABEL")
tx, ty = game_screen.find_widget(gui, text.get("ID"))
nx, ny = game_screen.find_widget(gui, settings["button_next"]) if "button_next" in settings else (0, 0)
print(int(cx - w / 2 + 12), int(cy), int(cx - w / 2 + 20), int(ty - 45), int(cx + w / 2 - 20), int(ty + 45), int(nx), int(ny))
PY
}

# region X0 Y0 X1 Y1: a digest of that box of the game's window; empty while unreadable.
region() {
  xwd -silent -id "$id" >"$work/region.xwd" 2>/dev/null || { echo ""; return; }
  python3 - "$scripts" "$work/region.xwd" "$@" <<'PY'
import hashlib, sys
sys.path.insert(0, sys.argv[1])
import game_screen
w, h, rows = game_screen.read_xwd(sys.argv[2])
x0, y0, x1, y1 = map(int, sys.argv[3:7])
print(hashlib.sha1(b"".join(rows[y][x0 * 3:x1 * 3] for y in range(y0, y1))).hexdigest())
PY
}

# light RRGGBB: the panel's cream, not the dark screen behind it.
light() { [ -n "$1" ] && [ $((16#${1:0:2})) -ge 192 ] && [ $((16#${1:2:2})) -ge 192 ] && [ $((16#${1:4:2})) -ge 160 ]; }

read -r panel_x panel_y text_x0 text_y0 text_x1 text_y1 next_x next_y < <(step_geometry "$steps/s00.xml")
read -r panel2_x panel2_y _ < <(step_geometry "$steps/s01.xml")

START_PROFILE="$one_player" start_game -level tutorial01.01
wait_for_window Nonogram
window_origin

# The first step: its panel is drawn, and its text holds still once faded in.
shown=""
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ]; do
  if light "$(pixel "$panel_x" "$panel_y")"; then
    first="$(region "$text_x0" "$text_y0" "$text_x1" "$text_y1")"
    sleep 0.5
    [ -n "$first" ] && [ "$first" = "$(region "$text_x0" "$text_y0" "$text_x1" "$text_y1")" ] && { shown=1; break; }
  fi
  sleep 0.2
done
[ -n "$shown" ] || { echo "no step panel at $panel_x,$panel_y ($(pixel "$panel_x" "$panel_y"))"; cat "$work/out.txt"; exit 1; }
convert "xwd:$work/region.xwd" "$build/tutorial_step.png" 2>/dev/null || true

# The next button: the second step's panel with another text.
click_window "$next_x" "$next_y"
xdotool mousemove "$origin_x" "$origin_y"
second=""
until_time="$(deadline 30)"
while [ "$SECONDS" -lt "$until_time" ]; do
  now="$(region "$text_x0" "$text_y0" "$text_x1" "$text_y1")"
  if [ -n "$now" ] && [ "$now" != "$first" ] && light "$(pixel "$panel2_x" "$panel2_y")"; then
    sleep 0.5
    [ "$now" = "$(region "$text_x0" "$text_y0" "$text_x1" "$text_y1")" ] && { second=1; break; }
  fi
  sleep 0.2
done
[ -n "$second" ] || { echo "the next button did not bring the second step"; cat "$work/out.txt"; exit 1; }

# The rest of the steps as their files ask: the level is won and its star saved.
follow_tutorial_steps tutorial01 01 2
wait_saved_levels 'int(levels.get("tutorial01.01", {}).get("stars", "0")) >= 1' "no star saved for tutorial01.01"
close_game "after the tutorial level"
echo "the first step drawn, the next button shows the second, the won level's star saved"
