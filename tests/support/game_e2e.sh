# Shared by the end-to-end scripts that run the built game. Sourced, with no arguments, by a
# script called as SCRIPT BUILD_DIR SOURCE_DIR: it sets build and exe, checks the program is
# there, and runs the calling script again on an X server of its own.
build="$(cd "$1" && pwd)"
exe="$build/nonogram"
[ -x "$exe" ] || { echo "no program at $exe"; exit 1; }

if [ -z "${KAVRO_E2E_INNER:-}" ]; then
  KAVRO_E2E_INNER=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/own_xvfb.sh" bash "$0" "$@"
fi

# A script that stops at a failing command says which one: a silent end tells CI nothing.
set -E
# Only the script's own shell says so: a pipe's reader that stops early (head) fails its
# writer inside a subshell, which is no failure of the script.
trap 'e2e_status=$?; [ "$BASH_SUBSHELL" -gt 0 ] || echo "${0##*/}: line $LINENO: \"$BASH_COMMAND\" failed with status $e2e_status" >&2' ERR

# Waits are bounded by time, not by a count of tries: under a loaded parallel test run
# a try can take far longer than its sleep.
deadline() { echo $((SECONDS + $1)); }

stop_game() {
  if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "${work:-}"
}

# stage_program FOLDER: a copy of the program in a temporary folder with FOLDER's content as
# the Resources beside it (the program reads the Resources beside its own file); exe then
# names the copy. For runs against fixture data; the stage goes when the script ends.
stage_program() {
  stage="$(mktemp -d)"
  cp "$build/nonogram" "$stage/"
  cp -r "$1" "$stage/Resources"
  exe="$stage/nonogram"
  trap 'stop_game; rm -rf "$stage"' EXIT
}

# The save folder below XDG_DATA_HOME (company and product of game.xml).
save_folder=Kavro/Nonogram
# One profile, "player", current, as the game saves a fresh one (of its level records only the
# first level's): the desktop edition makes no player on a first start, it asks the name at
# the first Play.
one_player="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fixtures/one_player.xml"

# start_game [ARGUMENTS...]: starts the game with those arguments from the build folder, as
# the README's run command starts it, with the built Resources; its output goes to
# $work/out.txt and its saves below $work/data (never the user's own folder). Sets work and
# pid; the game and the folder go when the script ends, however it ends. START_DIR, when set, is the working folder it starts from.
# START_PROFILE, when set, is a players.xml put in the fresh save folder first.
start_game() {
  work="$(mktemp -d)"
  pid=""
  trap 'stop_game; rm -rf "${stage:-}"' EXIT
  export XDG_DATA_HOME="$work/data"
  if [ -n "${START_PROFILE:-}" ]; then
    mkdir -p "$XDG_DATA_HOME/$save_folder"
    cp "$START_PROFILE" "$XDG_DATA_HOME/$save_folder/players.xml"
  fi
  (cd "${START_DIR:-$build}" && exec "$exe" "$@") >"$work/out.txt" 2>&1 &
  pid=$!
}

# window_named TITLE: the id of a window of that title, or nothing. xwininfo walks the tree
# request by request and fails when a window goes in between (SDL's short-lived probe window
# at start-up): such a walk counts as not found.
window_named() {
  { xwininfo -root -tree 2>/dev/null || true; } | awk -v title="\"$1\"" 'index($0, title) {print $1; exit}'
}

# wait_for_window TITLE: sets id to the game's window of that title and info to what
# xwininfo says of it. A window that went away again (the drawing device's fallback remakes
# the main one) is looked for anew. The title comes once loading has ended, which a loaded
# machine can take long over. Fails when the game ends first or none comes in 120 s.
wait_for_window() {
  id=""
  local until_time
  until_time="$(deadline 120)"
  while [ "$SECONDS" -lt "$until_time" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "program ended before its \"$1\" window:"; cat "$work/out.txt"; exit 1; }
    id="$(window_named "$1")"
    if [ -n "$id" ] && info="$(xwininfo -id "$id" 2>/dev/null)"; then return 0; fi
    id=""
    sleep 0.05
  done
  # What the X server holds and what the program is doing, for a failure that only a
  # loaded machine shows.
  echo "no \"$1\" window appeared in 120 s on display $DISPLAY"
  xwininfo -root -tree 2>&1 | head -20
  echo "the program's sockets: $(find "/proc/$pid/fd" -lname 'socket:*' 2>/dev/null | wc -l)"
  grep -E '^(State|Threads)' "/proc/$pid/status" 2>/dev/null || true
  cat "$work/out.txt"
  exit 1
}

# wait_end SECONDS: once the game (pid) has ended within SECONDS, status is its exit status
# and pid is cleared; a game still running then answers 1.
wait_end() {
  local until_time
  until_time="$(deadline "$1")"
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$until_time" ]; do sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then return 1; fi
  status=0
  wait "$pid" || status=$?
  pid=""
}

# close_game WHEN: a close request (SIGTERM) must end the game within 60 s with status 0;
# WHEN says in the failure what was up at the time.
close_game() {
  kill -TERM "$pid"
  wait_end 60 || { echo "the program did not end on the close request $1"; cat "$work/out.txt"; exit 1; }
  [ "$status" -eq 0 ] || { echo "exit status $status after the close request $1"; cat "$work/out.txt"; exit 1; }
}

# press_play: a level waits under its start card; a real click on the card's play button
# (origin_x and origin_y: the window's corner) and the time its fade-out takes.
press_play() {
  xdotool mousemove "$((origin_x + 512))" "$((origin_y + 478))"
  sleep 0.2
  xdotool click 1
  sleep 1
}

# pixel X Y: the pixel of the game's window (id, from wait_for_window) as rrggbb; empty
# while the window cannot be read.
pixel() {
  xwd -silent -id "$id" >"$work/window.xwd" 2>/dev/null || { echo ""; return; }
  python3 - "$work/window.xwd" "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height, byte_order, bpp, bpl, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
x, y = int(sys.argv[2]), int(sys.argv[3])
off = header_size + ncolors * 12 + y * bpl + x * (bpp // 8)
value = int.from_bytes(data[off:off + bpp // 8], "little" if byte_order == 0 else "big")
def channel(mask):
    return (value & mask) >> ((mask & -mask).bit_length() - 1)
print("%02x%02x%02x" % tuple(channel(m) for m in h[14:17]))
PY
}

# board_cells LEVEL KIND: the window-pixel centres "x y" of the level's cells of that type
# (100 painted, 101 empty), one a line, as the board layout places them; LEVEL is a level
# file of the built Resources, e.g. pack01/02.xml.
board_cells() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/../scripts/game_screen.py" "$build/Resources" cells "$1" "$2"
}

# window_origin: origin_x and origin_y, the game window's corner on the screen (from info,
# as wait_for_window leaves it).
window_origin() {
  origin_x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
  origin_y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
}

# click_window X Y: a real left click at that window pixel, with time for the game to see
# the move and the press.
click_window() {
  xdotool mousemove "$((origin_x + $1))" "$((origin_y + $2))"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}

# pixel_holds SECONDS X Y TEST: whether within SECONDS the pixel passes TEST (a shell test on
# $p) twice 0.5 s apart (a fade has ended); p is left as last read.
pixel_holds() {
  local until_time
  until_time="$(deadline "$1")"
  while [ "$SECONDS" -lt "$until_time" ]; do
    p="$(pixel "$2" "$3")"
    if [ -n "$p" ] && eval "$4"; then
      sleep 0.5
      p="$(pixel "$2" "$3")"
      if [ -n "$p" ] && eval "$4"; then return 0; fi
    fi
    sleep 0.2
  done
  return 1
}

# wait_steady_pixel X Y TEST WHAT: until the pixel holds TEST (pixel_holds); at most 60 s,
# else WHAT and the game's output, and a failure.
wait_steady_pixel() {
  pixel_holds 60 "$1" "$2" "$3" && return 0
  echo "$4 (pixel $1,$2 is ${p:-unreadable})"; cat "$work/out.txt"; exit 1
}

# widget_xy WINDOW ID: the window-pixel centre "x y" of a widget of a shipped window file.
widget_xy() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/../scripts/game_screen.py" "$build/Resources" button "$1" "$2"
}

# press_widget WINDOW ID: once the widget's face (below its caption) shows a button's coral
# or teal and holds it (the fade-in takes no clicks), a real click on it; at most 60 s, else
# the window's picture is kept as no_button.png in the build folder.
is_button_face='{ [ $((16#${p:0:2})) -gt 200 ] && [ $((16#${p:4:2})) -lt 140 ]; } || { [ $((16#${p:2:2})) -gt 150 ] && [ $((16#${p:0:2})) -lt 110 ]; }'
press_widget() {
  local x y
  read -r x y < <(widget_xy "$1" "$2")
  ( wait_steady_pixel "$x" "$((y + 18))" "$is_button_face" "no button $2 of $1 at $x,$y" ) || {
    python3 "$(dirname "${BASH_SOURCE[0]}")/../scripts/game_screen.py" - png "$work/window.xwd" "$build/no_button.png" || true
    echo "(the window as it was: $build/no_button.png)"
    exit 1
  }
  click_window "$x" "$y"
}

# follow_tutorial_steps PACK NN [FIRST]: plays tutorial level NN of PACK as its step files
# ask, from step FIRST (1 unless given): each step's cells clicked with the tool their type
# asks for, its next or start button pressed, and a finishing trigger done (the finished
# picture: every painted cell not yet open). A function on_tutorial_step, when the caller
# defines one, is called with the step's number and name once its panel is up.
follow_tutorial_steps() {
  local pack="$1" number="$2" first="${3:-1}" step=0 tool=fill what x y cell cx cy
  local -A opened=()
  local -a painted
  mapfile -t painted < <(board_cells "$pack/$number.xml" 100)
  while read -r what x y; do
    [ "$what" = step ] && step=$((step + 1))
    [ "$step" -ge "$first" ] || continue
    case "$what" in
      step)
        sleep 1.5  # the panel fades in and its start messages run
        if declare -F on_tutorial_step >/dev/null; then on_tutorial_step "$step" "$x"; fi ;;
      fill|cross)
        if [ "$what" != "$tool" ]; then press_widget gameplay/check_mode 0; tool="$what"; fi
        click_window "$x" "$y"; opened["$x $y"]=1 ;;
      next|start) click_window "$x" "$y" ;;
      action)
        case "$x" in
          level_did_complete)
            if [ "$tool" != fill ]; then press_widget gameplay/check_mode 0; tool=fill; fi
            for cell in "${painted[@]}"; do
              [ -n "${opened[$cell]:-}" ] && continue
              read -r cx cy <<<"$cell"
              click_window "$cx" "$cy"
              opened["$cell"]=1
            done ;;
          *) echo "step $step of $pack.$number: no move known for its trigger $x"; exit 1 ;;
        esac ;;
    esac
  done < <(python3 "$(dirname "${BASH_SOURCE[0]}")/../scripts/game_screen.py" "$build/Resources" steps "$pack" "$number")
}

# wait_saved_levels CONDITION WHAT: at most 30 s until the players.xml saved below $work/data
# passes CONDITION, a python expression over `levels` (level name -> its saved params);
# else WHAT, the file and the game's output, and a failure.
wait_saved_levels() {
  local file="" until_time
  until_time="$(deadline 30)"
  while [ "$SECONDS" -lt "$until_time" ]; do
    file="$(find "$work/data" -name players.xml 2>/dev/null | head -1)"
    if [ -n "$file" ] && python3 - "$file" "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
levels = {e.get("name"): {p.get("key"): p.get("value") for p in e.iter("param")}
          for e in ET.parse(sys.argv[1]).getroot().iter("level")}
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
    then return 0; fi
    sleep 0.3
  done
  echo "$2"; [ -z "$file" ] || cat "$file"; cat "$work/out.txt"; exit 1
}
