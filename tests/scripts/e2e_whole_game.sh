#!/usr/bin/env bash
# The whole game played as a player plays it, through its real window: every pointer move,
# click and key goes through xdotool to the X server. From a fresh save folder: the title,
# a name typed, the tutorial's first level by its steps, pack01's first level won, its
# second lost, back to the title and out; then a second start over the same saves. Each
# stage is waited for until the window matches its expected picture in e2e_expect/ (masked
# rectangles beside it for what moves), with probes that say what broke. Positions come from
# the built Resources through game_screen.py.
# Usage: e2e_whole_game.sh BUILD_DIR SOURCE_DIR [--update] [--screenshot FILE]
#   --update      writes the expected pictures anew, for a person to look at before committing
#   --screenshot  also writes stage 3's picture of a level in play to FILE
set -euo pipefail
export OWN_XVFB_SCREEN=1280x1024x24
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null

here="$(cd "$(dirname "$0")" && pwd)"
expect="$here/e2e_expect"
update="" screenshot=""
shift 2
while [ $# -gt 0 ]; do
  case "$1" in
    --update) update=1 ;;
    --screenshot) screenshot="$(realpath -m "$2")"; shift ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
  shift
done
res="$build/Resources"
geo() { python3 "$here/game_screen.py" "$res" "$@"; }
pic() { python3 "$here/game_screen.py" - "$@"; }
out="$build/e2e_whole_game"
rm -rf "$out"
mkdir -p "$out"
stage_name="start"

fail() {
  echo "stage $stage_name: $*"
  [ -n "${work:-}" ] && [ -f "$work/out.txt" ] && tail -20 "$work/out.txt"
  exit 1
}

capture() { xwd -silent -id "$id" >"$1" 2>/dev/null; }

# settled NAME: the window looks the same for two seconds on end (outside NAME's masks).
settled() {
  local until_time same=0
  until_time="$(deadline 60)"
  [ -f "$expect/$1.masks" ] && cp "$expect/$1.masks" "$out/$1.masks"
  capture "$out/$1.xwd" && pic png "$out/$1.xwd" "$out/$1.png"
  while [ "$SECONDS" -lt "$until_time" ]; do
    sleep 0.5
    capture "$out/$1.xwd" || continue
    if pic compare "$out/$1.xwd" "$out/$1.png" - >/dev/null; then
      same=$((same + 1))
      [ "$same" -ge 4 ] && return 0
    else
      same=0
      pic png "$out/$1.xwd" "$out/$1.png"
    fi
  done
  fail "the window never settled"
}

# stage NAME WHAT: waits, at most 45 s, until the window matches e2e_expect/NAME.png. On a
# failure the last capture and a difference picture stay in the build folder. With --update
# it waits for the window to settle and writes the expected picture instead.
stage() {
  stage_name="$1"
  echo "stage $1: $2"
  if [ -n "$update" ]; then
    sleep 1
    settled "$1"
    cp "$out/$1.png" "$expect/$1.png"
    return 0
  fi
  [ -f "$expect/$1.png" ] || fail "no expected picture $expect/$1.png (make it with --update)"
  local until_time result=""
  until_time="$(deadline 45)"
  while [ "$SECONDS" -lt "$until_time" ]; do
    capture "$out/$1.xwd" || { sleep 0.2; continue; }
    if pic compare "$out/$1.xwd" "$expect/$1.png" - >/dev/null; then return 0; fi
    sleep 0.2
  done
  result="$(pic compare "$out/$1.xwd" "$expect/$1.png" "$out/$1.diff.png")" || true
  pic png "$out/$1.xwd" "$out/$1.png"
  fail "waited for $2; the window never matched $1.png ($result); see $out/$1.png and $out/$1.diff.png"
}

# probe X Y TEST WHAT: the window pixel must pass TEST (a shell test on $p, rrggbb).
probe() {
  capture "$work/probe.xwd"
  p="$(pic pixel "$work/probe.xwd" "$1" "$2")"
  eval "$3" || fail "$4 (pixel $1,$2 is $p)"
}
# near HEX: the probed pixel is within 8 of that colour on every channel.
near() {
  local i
  for i in 0 2 4; do
    local d=$((16#${p:$i:2} - 16#${1:$i:2}))
    [ "${d#-}" -le 8 ] || return 1
  done
}
coral=ff8a5b berry=e63946 sun=ffd166
# Berry under a question's 40 % night dim (#26304B over #E63946).
berry_dimmed=993548

# click_at X Y: a click on a window pixel; the pointer is then parked in the corner, off every
# control, so no hover frame stays in the pictures.
click_at() {
  xdotool mousemove "$((origin_x + $1))" "$((origin_y + $2))"
  sleep 0.15
  xdotool click 1
  sleep 0.1
  xdotool mousemove "$((origin_x + 1020))" "$((origin_y + 4))"
}
# press WINDOW ID: a click on a widget of a shipped window, parked off it afterwards so a
# hover frame does not stay in the pictures.
press() {
  local x y
  read -r x y < <(geo button "$1" "$2")
  click_at "$x" "$y"
}
press_card() {
  local x y
  read -r x y < <(geo "$@")
  click_at "$x" "$y"
}

open_window() {
  wait_for_window Nonogram
  origin_x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
  origin_y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
  xdotool mousemove "$((origin_x + 1020))" "$((origin_y + 4))"
}

# has_button WINDOW ID: the widget's face (below its caption) shows a button's coral or teal.
has_button() {
  local x y
  read -r x y < <(geo button "$1" "$2")
  capture "$work/probe.xwd" || return 1
  p="$(pic pixel "$work/probe.xwd" "$x" "$((y + 18))")"
  eval "$is_button_face"
}

saved_players() { find "$saves" -name players.xml | head -1; }
# lives: the current player's saved lives, empty while there is no save.
lives() {
  local file
  file="$(saved_players)"
  [ -z "$file" ] || pic lives "$file"
}

# ---- 1. Title, a name, the pack grid.
start_game
saves="$XDG_DATA_HOME"
open_window
stage title "the title after loading"
press Title 1
stage name_entry "the name entry after Play"
xdotool type --delay 60 Anna
sleep 0.3
press Players_EditBox 3
stage packs "the pack grid after OK"
[ -n "$(saved_players)" ] && grep -q 'name="Anna"' "$(saved_players)" || fail "no player Anna saved"

# ---- 2. The tutorial's first level, step by step as its step files ask.
press Sidebar 8
stage tutorial_packs "the tutorial packs after the side bar's Tutorial"
press_card tutorial tutorial01
stage tutorial_levels "tutorial01's level grid"
press_card level tutorial01 1
on_tutorial_step() {
  stage_name="tutorial step $1 ($2)"
  [ "$1" -eq 1 ] && stage tutorial_step1 "the tutorial's first step"
  return 0
}
follow_tutorial_steps tutorial01 01
until_time="$(deadline 60)"
until has_button Tutorial_Finish 3; do
  [ "$SECONDS" -lt "$until_time" ] || fail "no finish window after the tutorial's last step"
  sleep 0.3
done
sleep 0.5
stage tutorial_finish "the tutorial's finish window"
press Tutorial_Finish 3
stage tutorial_back "tutorial01's level grid after the finish"
press Sidebar 2
stage packs_again "the pack grid from the side bar"

# ---- 3. pack01's first level won with the fill tool.
stage_name="level"
press_card pack pack01
stage levels "pack01's level grid"
press_card level pack01 1
# A tutorial level has its star already: no tutorial question, the start card comes at once.
stage level_start "pack01.01's start card"
press GP_Start 1
stage level_empty "pack01.01 with no cell open"
mapfile -t painted < <(geo cells pack01/01.xml 100)
for i in "${!painted[@]}"; do
  read -r x y <<<"${painted[$i]}"
  click_at "$x" "$y"
  if [ "$i" -eq 4 ]; then
    stage level_play "pack01.01 with five cells open"
    read -r x y <<<"${painted[0]}"
    probe "$x" "$y" 'near $coral' "the first painted cell is not coral"
    if [ -n "$screenshot" ]; then mkdir -p "$(dirname "$screenshot")"; pic png "$out/level_play.xwd" "$screenshot"; fi
  fi
done
# A quick first win earns trophies: each earned window is closed with its OK until the
# finish window is up.
stage level_trophy "the first trophy earned by the win"
until_time="$(deadline 60)"
until has_button GP_Finish 1; do
  if has_button Trophy_Get 1; then sleep 0.5; press Trophy_Get 1; sleep 1; fi
  [ "$SECONDS" -lt "$until_time" ] || fail "the finish window never came after the trophies"
  sleep 0.3
done
stage level_won "pack01.01's finish window with three stars"

# ---- 4. pack01's second level lost: empty cells filled until the errors run out.
press GP_Finish 1
stage level2_start "pack01.02's start card after Next"
press GP_Start 1
sleep 1
mapfile -t empty < <(geo cells pack01/02.xml 101)
before="$(lives)"
lost=""
for cell in "${empty[@]}"; do
  read -r x y <<<"$cell"
  click_at "$x" "$y"
  sleep 0.3
  if [ "$(lives)" -lt "$before" ]; then lost=1; break; fi
done
[ -n "$lost" ] || fail "no life taken after filling every empty cell"
stage level2_lost "the second chance after the loss"
for k in 1 2 3; do
  read -r x y < <(geo error_mark "$k")
  probe "$((x - 8))" "$y" 'near $berry_dimmed' "error mark $k is not berry under the question's dim"
done
# Declined: back to the level grid.
press Confirm_SecondChance 5
stage level2_levels "the level grid after the loss, one life fewer"

# ---- 5. Back to the title by the side bar, and out.
press Sidebar 5
stage back_packs "the pack grid after Back"
press Sidebar 5
stage back_title "the title after Back"
press Title 3
stage exit_question "the question after Exit"
press Confirm_Exit 3
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Yes did not end the game"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after Yes"
for file in players.xml game.xml; do
  [ -f "$saves/Kavro/Nonogram/$file" ] || fail "no $file in $saves/Kavro/Nonogram/"
done

# ---- 6. A second start over the same saves.
stage_name="second start"
(cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!
open_window
stage again_title "the title greeting Anna"
press Title 1
stage again_packs "the pack grid after Play"
press_card pack pack01
stage again_levels "pack01's level grid: level 1 with three stars, level 2 open"
for k in 1 2 3; do
  read -r x y < <(geo star pack01 1 "$k")
  probe "$x" "$y" 'near $sun' "star $k of level 1 is not gold"
  read -r x y < <(geo star pack01 2 "$k")
  probe "$x" "$y" '! near $sun' "star $k of level 2 is gold"
done

echo "whole game: every stage passed"
close_game "at the end"
