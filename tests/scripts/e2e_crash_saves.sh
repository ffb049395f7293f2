#!/usr/bin/env bash
# Crash safety of the player file: the game with a few hundred kB of profiles saves them
# again and again as xdotool moves the focus between it and a second window, and is killed
# (SIGKILL) after a random delay. After every round the next start reads the file whole
# (nothing kept aside as damaged), it holds every profile, and at most one ".tmp" is left.
# At least one kill must land inside a save (a ".tmp" left), or the test did not reach one:
# the delays count from the round's first save, and every other round waits for a save.
# KAVRO_CRASH_ROUNDS (default 8) and KAVRO_CRASH_SEED (default: the time) set the run.
# Usage: e2e_crash_saves.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1

rounds="${KAVRO_CRASH_ROUNDS:-8}"
seed="${KAVRO_CRASH_SEED:-$(date +%s)}"
echo "crash rounds $rounds, seed $seed (KAVRO_CRASH_SEED=$seed repeats it)"
RANDOM="$seed"

work="$(mktemp -d)"
toggler=""
other=""
trap 'stop_game; [ -n "$toggler" ] && kill "$toggler" 2>/dev/null; [ -n "$other" ] && kill "$other" 2>/dev/null; true' EXIT
export XDG_DATA_HOME="$work/data"
saves="$XDG_DATA_HOME/Kavro/Nonogram"
mkdir -p "$saves"
profiles=1500
python3 - "$saves/players.xml" "$profiles" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "w", encoding="utf-8") as out:
    out.write('\ufeff<?xml version="1.0"?>\n<Players current="p0">\n')
    for i in range(count):
        out.write('\t<player name="p%d" sound_volume="0.5" music_volume="0.5" passed_tutorial="false" '
                  'game_cursor="true">\n\t\t<playeritems>\n\t\t\t<item name="life" count="5" />\n'
                  '\t\t</playeritems>\n\t</player>\n' % i)
    out.write('</Players>\n')
PY
echo "players.xml of $(stat -c %s "$saves/players.xml") bytes, $profiles profiles"

xlogo -geometry 200x200+0+0 >/dev/null 2>&1 &
other=$!
other_id=""
until_time="$(deadline 30)"
while [ -z "$other_id" ] && [ "$SECONDS" -lt "$until_time" ]; do
  other_id="$(xdotool search --class xlogo 2>/dev/null | head -1 || true)"
  sleep 0.05
done
[ -n "$other_id" ] || { echo "the second window did not appear"; exit 1; }

count_profiles() {
  python3 -c 'import sys, xml.etree.ElementTree as t; print(len(t.parse(sys.argv[1]).getroot().findall("player")))' "$1"
}

inside_save=0
exe="$build/nonogram"
for round in $(seq 1 "$rounds"); do
  (cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
  pid=$!
  wait_for_window Nonogram
  # Every focus change saves: lost, gained, lost...
  before="$(stat -c "%i %y" "$saves/players.xml" 2>/dev/null || true)"
  ( while true; do xdotool windowfocus "$other_id" 2>/dev/null; xdotool windowfocus "$id" 2>/dev/null; done ) &
  toggler=$!
  # The window shows while the game still loads, and it saves only once loaded: the
  # kill's delay counts from the first save of the round, so it can land inside one.
  until_time="$(deadline 30)"
  while [ "$(stat -c "%i %y" "$saves/players.xml" 2>/dev/null || true)" = "$before" ] && [ "$SECONDS" -lt "$until_time" ]; do
    sleep 0.02
  done
  delay="$((RANDOM % 700 + 20))"
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  if [ $((round % 2)) -eq 0 ]; then
    # Every other round the kill waits, a bounded time, for a save in progress (its
    # temporary file there), so the rounds surely reach the middle of a save.
    python3 - "$saves" "$pid" <<'PY'
import os, signal, sys, time
folder, pid = sys.argv[1], int(sys.argv[2])
end = time.monotonic() + 5.0
while time.monotonic() < end:
    if any(name.endswith(".tmp") for name in os.listdir(folder)):
        break
os.kill(pid, signal.SIGKILL)
PY
  fi
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  kill "$toggler" 2>/dev/null || true
  wait "$toggler" 2>/dev/null || true
  toggler=""
  temporaries="$(ls "$saves" | grep -c '\.tmp$' || true)"
  [ "$temporaries" -le 1 ] || { echo "round $round: $temporaries temporary files"; ls -la "$saves"; exit 1; }
  if [ "$temporaries" -eq 1 ]; then inside_save=$((inside_save + 1)); fi
  if ls "$saves" | grep -q '\.broken-'; then echo "round $round: a file was found damaged"; ls -la "$saves"; cat "$work/out.txt"; exit 1; fi
  held="$(count_profiles "$saves/players.xml")" || { echo "round $round: players.xml does not parse"; exit 1; }
  [ "$held" -eq "$profiles" ] || { echo "round $round: $held profiles, not $profiles"; exit 1; }
  echo "round $round: killed ${delay} ms after the first save, $temporaries temporary file(s), $held profiles"
  # Each round counts only what its own kill left.
  rm -f "$saves"/*.tmp
done

# The file the last kill left is read by the game itself without a note.
(cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!
wait_for_window Nonogram
close_game "after the crash rounds"
if grep -q "could not be read" "$work/out.txt"; then echo "the game found the file damaged"; cat "$work/out.txt"; exit 1; fi
[ "$(count_profiles "$saves/players.xml")" -eq "$profiles" ] || { echo "profiles lost at the last start"; exit 1; }
[ "$inside_save" -gt 0 ] || { echo "no kill landed inside a save in $rounds rounds: the test did not reach one"; exit 1; }
echo "$rounds rounds, $inside_save killed inside a save, every profile kept"
