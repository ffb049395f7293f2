#!/usr/bin/env bash
# The display connection lost under a running game (the X server drops the client, as when
# the server itself goes away): the game ends within 30 s with a failure status, not a crash
# on the way out, says why, and leaves the profile it had saved as it was.
# Usage: e2e_display_lost.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
# The game ends from inside Xlib with its screens up, and leaves them to the system: in the
# sanitizer build the leak check would take that for a leak and change the status.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

START_PROFILE="$one_player" start_game
wait_for_window Nonogram
saves="$XDG_DATA_HOME/$save_folder"
sleep 1
cp "$saves/players.xml" "$work/players_before.xml"
xkill -id "$id" >/dev/null

wait_end 30 || { echo "the game still runs 30 s after losing its display"; cat "$work/out.txt"; exit 1; }
[ "$status" -ne 0 ] || { echo "the game ended with 0 after losing its display"; exit 1; }
[ "$status" -lt 128 ] || { echo "the game died of signal $((status - 128)) after losing its display"; cat "$work/out.txt"; exit 1; }
[ "$status" -eq 1 ] || { echo "status $status after losing the display, not Xlib's 1"; cat "$work/out.txt"; exit 1; }
grep -qE "X connection to .* broken|fatal IO error" "$work/out.txt" || { echo "no word of the lost connection"; cat "$work/out.txt"; exit 1; }
cmp -s "$saves/players.xml" "$work/players_before.xml" || { echo "the saved profile changed"; exit 1; }
if ls "$saves" | grep -q '\.broken-'; then echo "a save was kept aside as damaged"; ls -la "$saves"; exit 1; fi
echo "display lost: the game ended with status $status, said so, and its profile is as it was"
