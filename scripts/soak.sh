#!/usr/bin/env bash
# An hour of play, by hand (not in CI): the built game under its own Xvfb with a fresh save
# folder, driven in a loop by real pointer events (xdotool) through the moves a player makes:
# levels entered, right cells opened, errors made, pause and resume, levels left, won and
# lost, the store, page turns, options and help. Once a minute one line: minute, VmRSS,
# VmHWM, open file descriptors, frames drawn. It passes when the game lives to the end, its
# RSS grows by at most 2 MB from minute 5 to the end and its descriptors stay level.
# Usage: scripts/soak.sh [MINUTES] (default 60), after scripts/play.sh or scripts/test.sh;
# BUILD_DIR (default build/, else build-test/) names the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-60}"
build="${BUILD_DIR:-}"
if [ -z "$build" ]; then
  for b in "$root/build" "$root/build-test"; do [ -x "$b/nonogram" ] && { build="$b"; break; }; done
fi
[ -n "$build" ] && [ -x "$build/nonogram" ] || { echo "no built game (run scripts/play.sh first)"; exit 1; }
build="$(cd "$build" && pwd)"

if [ -z "${KAVRO_SOAK_INNER:-}" ]; then
  OWN_XVFB_SCREEN=1280x1024x24 KAVRO_SOAK_INNER=1 exec bash "$root/tests/support/own_xvfb.sh" bash "$0" "$@"
fi

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
work="$(mktemp -d)"
export XDG_DATA_HOME="$work/data" KAVRO_FRAME_COUNT="$work/frames.txt"
res="$build/Resources"
geo() { python3 "$root/tests/scripts/game_screen.py" "$res" "$@"; }

pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
(cd "$build" && exec ./nonogram) >"$work/out.txt" 2>&1 &
pid=$!

id=""
for _ in $(seq 1 600); do
  id="$({ xwininfo -root -tree 2>/dev/null || true; } | awk 'index($0, "\"Nonogram\"") {print $1; exit}')"
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { echo "no game window"; cat "$work/out.txt"; exit 1; }
info="$(xwininfo -id "$id")"
ox="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
oy="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
sleep 5

click_at() { xdotool mousemove "$((ox + $1))" "$((oy + $2))" click 1; sleep "${3:-0.6}"; }
# press WINDOW ID [PAUSE]: once the widget's face shows a button's coral or teal (at most
# 20 s: windows come in after their animations), a click on it.
press() {
  local x y p until_time=$((SECONDS + 20))
  read -r x y < <(geo button "$1" "$2")
  while [ "$SECONDS" -lt "$until_time" ]; do
    xwd -silent -id "$id" >"$work/p.xwd" 2>/dev/null || { sleep 0.2; continue; }
    p="$(python3 "$root/tests/scripts/game_screen.py" - pixel "$work/p.xwd" "$x" "$((y + 18))")"  # below the caption
    local r=$((16#${p:0:2})) g=$((16#${p:2:2})) b=$((16#${p:4:2}))
    if { [ "$r" -gt 200 ] && [ "$b" -lt 140 ]; } || { [ "$g" -gt 150 ] && [ "$r" -lt 110 ]; }; then
      sleep 0.6  # the rest of its fade-in, which takes no clicks
      break
    fi
    sleep 0.3
  done
  click_at "$x" "$y" "${3:-1.2}"
}
card() { local x y; read -r x y < <(geo "$@"); click_at "$x" "$y" 1.5; }
alive() { kill -0 "$pid" 2>/dev/null; }
# lives: the current player's saved lives (5 while nothing is saved yet).
lives() {
  local file n=""
  file="$(find "$XDG_DATA_HOME" -name players.xml | head -1)"
  [ -z "$file" ] || n="$(python3 "$root/tests/scripts/game_screen.py" - lives "$file")"
  echo "${n:-5}"
}

# Cells of the first pack's levels, read once.
declare -A painted empty
for n in 01 02 03; do
  painted[$n]="$(geo cells "pack01/$n.xml" 100 | tr '\n' ';')"
  empty[$n]="$(geo cells "pack01/$n.xml" 101 | tr '\n' ';')"
done
open_cells() {  # LIST [COUNT]: clicks the first COUNT cells of a ';'-separated list
  local list="$1" count="${2:-1000}" i=0 x y
  IFS=';' read -ra all <<<"$list"
  for cell in "${all[@]}"; do
    [ "$i" -lt "$count" ] || break
    read -r x y <<<"$cell"
    click_at "$x" "$y" 0.25
    i=$((i + 1))
  done
}

# One round of play, from the title or any menu page; clicks that land on nothing in the
# state at hand do no harm, and every round starts again from the title's Play.
first=1
round() {
  press Title 1 2                  # Play: the first one asks a name
  if [ -n "$first" ]; then xdotool type --delay 40 Soak; press Players_EditBox 3 2; first=""; fi
  press Packs 32 1.5; press Packs 31 1.5   # a page turn there and back
  card pack pack01
  # Level 1: its tutorial question, the start card, a pause and resume, then won.
  card level pack01 1
  press GP_Tutorial_Question 4 1.5
  press GP_Start 1 1.5
  open_cells "${painted[01]}" 3
  press gameplay/pause_button 1 1.2
  press GP_Menu 1 1.2
  open_cells "${painted[01]}"
  press GP_Finish 3 2              # back to the levels
  # Level 2: errors until it is lost, the second chance declined.
  card level pack01 2
  press GP_Start 1 1.5
  open_cells "${empty[02]}" 4
  press Confirm_SecondChance 5 2
  # Level 3 left from the pause menu, its question answered yes.
  card level pack01 3
  press GP_Start 1 1.5
  open_cells "${painted[03]}" 2
  press gameplay/pause_button 1 1.2
  press GP_Menu 3 1.2
  press Confirm_Close_Lvl 3 2
  # Lives bought back in the store when they run low, then the store closed.
  press Sidebar 6 1.5
  if [ "$(lives)" -lt 3 ]; then
    for _ in 1 2 3; do card shop life; done
  fi
  press Shop 1 1.5
  # Options, the help from there and back, cancelled.
  press Sidebar 4 1.5
  press Options 5 1.5
  press Help 6 1.5
  press Options 4 1.5
  # The tutorial packs, then back to the title.
  press Sidebar 8 1.5
  press Sidebar 5 1.5; press Sidebar 5 1.5
  # Where the round ended, for a look when the table says something went wrong.
  xwd -silent -id "$id" >"$work/last.xwd" 2>/dev/null && python3 "$root/tests/scripts/game_screen.py" - png "$work/last.xwd" "$build/soak_last.png" || true
}

status_kb() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$pid/status"; }
# The watcher: one line a minute, on its own clock, however long a round takes.
table="$work/table.txt"
printf '%6s %10s %10s %5s %10s\n' minute rss_kb hwm_kb fds frames
(
  for minute in $(seq 1 "$minutes"); do
    sleep 60
    kill -0 "$pid" 2>/dev/null || break
    printf '%6d %10s %10s %5s %10s\n' "$minute" "$(status_kb VmRSS)" "$(status_kb VmHWM)" \
      "$(ls "/proc/$pid/fd" | wc -l)" "$(cat "$KAVRO_FRAME_COUNT" 2>/dev/null || echo 0)" | tee -a "$table"
  done
) &
watcher=$!
while alive && kill -0 "$watcher" 2>/dev/null; do
  round || true
done
wait "$watcher" || true

verdict=pass
alive || { echo "the game ended during the soak:"; tail -20 "$work/out.txt"; verdict=fail; }
column() { awk -v m="$1" -v c="$2" '$1 == m {print $c}' "$table"; }
last="$(tail -1 "$table" | awk '{print $1}')"
if [ -n "$last" ] && [ "$last" -ge 6 ]; then
  growth=$(( $(column "$last" 2) - $(column 5 2) ))
  echo "RSS from minute 5 to minute $last: ${growth} kB (at most 2048)"
  [ "$growth" -le 2048 ] || verdict=fail
  echo "descriptors: $(column 5 4) at minute 5, $(column "$last" 4) at minute $last"
  [ "$(column "$last" 4)" -le "$(column 5 4)" ] || verdict=fail
  echo "frames: $(( $(column "$last" 5) - $(column 5 5) )) drawn from minute 5 to minute $last"
  [ "$(column "$last" 5)" -gt "$(column 5 5)" ] || verdict=fail
else
  echo "too short for a verdict on growth (at least 6 minutes)"
fi
echo "soak: $verdict"
[ "$verdict" = pass ]
