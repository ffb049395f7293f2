#!/usr/bin/env bash
# The built game and the player file in its save folder: a start that fails while loading
# (trophies, fonts or cursor unreadable) ends with status 1 and leaves the file byte for
# byte; a damaged file gives one note, a fresh "player" and a copy kept aside, and no note
# at the next start; a file naming a player twice is copied aside before it is saved over;
# SIGTERM and SIGINT end the game with status 0 and both save files written.
# Usage: e2e_profile_saves.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1

work="$(mktemp -d)"
trap 'stop_game; rm -rf "${stage:-}"' EXIT
export XDG_DATA_HOME="$work/data"
saves="$XDG_DATA_HOME/Kavro/Nonogram"
note="Some player profiles could not be read"

two_profiles='<?xml version="1.0"?>
<Players current="Bob">
	<player name="Ann" sound_volume="0.5" music_volume="0.5" passed_tutorial="false" game_cursor="true" />
	<player name="Bob" sound_volume="0.3" music_volume="0.2" passed_tutorial="true" game_cursor="true" />
</Players>'

# run_game: the program ($exe) started with the save folder above; out.txt holds its output.
run_game() {
  (cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
  pid=$!
}

# ends_with STATUS WHAT: the running game must end by itself within 60 s with that status.
ends_with() {
  local status=0 until_time
  until_time="$(deadline 60)"
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$until_time" ]; do sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then echo "$2: the program did not end"; cat "$work/out.txt"; exit 1; fi
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq "$1" ] || { echo "$2: status $status, not $1"; cat "$work/out.txt"; exit 1; }
}

# A load that stops part way: the profiles are never written over.
for broken in "data/share/main/other/trophies.xml:<trophies" "data/share/font/fonts.xml:<nofonts/>" \
  "data/share/main/other/gCursor.xml:not xml"; do
  file="${broken%%:*}" bytes="${broken#*:}"
  stage_program "$build/Resources"
  printf '%s' "$bytes" >"$stage/Resources/$file"
  rm -rf "$saves"
  mkdir -p "$saves"
  printf '%s' "$two_profiles" >"$saves/players.xml"
  cp "$saves/players.xml" "$work/before.xml"
  run_game
  ends_with 1 "with $file broken"
  cmp -s "$saves/players.xml" "$work/before.xml" || { echo "with $file broken the players file changed"; exit 1; }
  [ "$(ls "$saves" | grep -c players)" -eq 1 ] || { echo "with $file broken: $(ls "$saves")"; exit 1; }
  rm -rf "$stage"
  stage=""
done
exe="$build/nonogram"

# Both close requests end the game normally, saving both files.
for signal in TERM INT; do
  rm -rf "$saves"
  mkdir -p "$saves"
  cp "$one_player" "$saves/players.xml"
  run_game
  wait_for_window Nonogram
  kill "-$signal" "$pid"
  ends_with 0 "on SIG$signal"
  grep -q '<player name="player"' "$saves/players.xml" || { echo "SIG$signal: no saved player"; exit 1; }
  grep -q 'key="fullscreen"' "$saves/game.xml" || { echo "SIG$signal: no saved settings"; exit 1; }
done

# A damaged file: kept aside as it was, one note, a fresh player; the next start says nothing.
# An edition that makes a default player, as the desktop one does not.
stage_program "$build/Resources"
sed -i 's/key="default_player" value="false"/key="default_player" value="true"/' \
  "$stage/Resources/data/share/main/other/editions.xml"
grep -q 'key="default_player" value="false"' "$stage/Resources/data/share/main/other/editions.xml" &&
  { echo "the staged edition still makes no default player"; exit 1; }
rm -rf "$saves"
mkdir -p "$saves"
printf '\x00\x01 not a players file <<<' >"$saves/players.xml"
cp "$saves/players.xml" "$work/before.xml"
run_game
wait_for_window Nonogram
close_game "after a damaged players file"
[ "$(grep -c "$note" "$work/out.txt")" -eq 1 ] || { echo "the note was not shown once"; cat "$work/out.txt"; exit 1; }
kept="$(ls "$saves" | grep '^players\.xml\.broken-' || true)"
[ -n "$kept" ] && cmp -s "$saves/$kept" "$work/before.xml" || { echo "the damaged file was not kept as it was"; ls "$saves"; exit 1; }
grep -qF "$kept" "$work/out.txt" || { echo "the note does not name $kept"; cat "$work/out.txt"; exit 1; }
grep -q '<player name="player"' "$saves/players.xml" || { echo "no fresh player"; cat "$saves/players.xml"; exit 1; }
run_game
wait_for_window Nonogram
close_game "the start after the damaged file"
if grep -q "$note" "$work/out.txt"; then echo "the note came again at the next start"; exit 1; fi

# Two profiles of one name: the file is copied aside before the first save goes over it.
rm -rf "$saves"
mkdir -p "$saves"
printf '%s' "${two_profiles/name=\"Bob\"/name=\"Ann\"}" >"$saves/players.xml"
cp "$saves/players.xml" "$work/before.xml"
run_game
wait_for_window Nonogram
close_game "with a name twice"
kept="$(ls "$saves" | grep '^players\.xml\.duplicates-' || true)"
[ -n "$kept" ] && cmp -s "$saves/$kept" "$work/before.xml" || { echo "the file was not copied aside"; ls "$saves"; exit 1; }
[ "$(grep -c '<player name="Ann"' "$saves/players.xml")" -eq 1 ] || { echo "not one Ann saved"; cat "$saves/players.xml"; exit 1; }
[ "$(grep -c "$note" "$work/out.txt")" -eq 1 ] || { echo "no note of the copy"; cat "$work/out.txt"; exit 1; }
echo "failed loads leave the profiles, damaged and doubled files kept aside with one note, SIGTERM and SIGINT save"
