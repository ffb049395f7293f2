#!/usr/bin/env bash
# The built game against its own content with one settings file taken away or broken: a
# missing "game.xml", "editions.xml" or language strings ends the start with the load
# report naming it and a failure status; a damaged user "game.xml" in the save folder is
# kept aside unchanged and a fresh one saved at the close; a user "fullscreen" of 1 gives a
# window over the whole screen.
# Usage: e2e_settings_files.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1

for missing in "game.xml:game.xml" "data/share/main/other/editions.xml:data/share/main/other editions.xml" \
  "data/en/strings.xml:strings.xml"; do
  file="${missing%%:*}" named="${missing#*:}"
  stage_program "$build/Resources"
  rm -f "$stage/Resources/$file"
  start_game
  wait_end 60 || { echo "without $file the program still runs after 60 s"; cat "$work/out.txt"; exit 1; }
  [ "$status" -ne 0 ] || { echo "without $file the program ended with 0"; cat "$work/out.txt"; exit 1; }
  grep -qF "\"$named\"" "$work/out.txt" || { echo "without $file: no report naming \"$named\""; cat "$work/out.txt"; exit 1; }
  rm -rf "$stage" "$work"
done

# A damaged user settings file: kept aside byte for byte, a fresh one written at the close.
exe="$build/nonogram"
work="$(mktemp -d)"
trap stop_game EXIT
export XDG_DATA_HOME="$work/data"
saves="$XDG_DATA_HOME/Kavro/Nonogram"
mkdir -p "$saves"
printf '<game><param key="fullscreen"' > "$saves/game.xml"
(cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!
wait_for_window Nonogram
close_game "with a damaged settings file"
kept="$(ls "$saves" | grep '^game\.xml\.broken-' || true)"
[ -n "$kept" ] || { echo "the damaged settings file was not kept aside"; ls -la "$saves"; cat "$work/out.txt"; exit 1; }
[ "$(cat "$saves/$kept")" = '<game><param key="fullscreen"' ] || { echo "the kept file changed"; exit 1; }
grep -q '<param key="fullscreen" value="0" />' "$saves/game.xml" || { echo "no fresh settings file"; cat "$saves/game.xml"; exit 1; }

# The user's fullscreen setting taken back: the window covers the whole screen.
printf '<game><param key="fullscreen" value="1"/></game>' > "$saves/game.xml"
(cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!
wait_for_window Nonogram
screen="$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
geometry=""
until_time="$(deadline 30)"
while [ "$SECONDS" -lt "$until_time" ]; do
  geometry="$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')"
  [ "$geometry" = "$screen+0+0" ] && break
  sleep 0.05
done
[ "$geometry" = "$screen+0+0" ] || { echo "fullscreen window is $geometry on a $screen screen"; exit 1; }
close_game "in fullscreen"
grep -q '<param key="fullscreen" value="1" />' "$saves/game.xml" || { echo "fullscreen not kept"; cat "$saves/game.xml"; exit 1; }
echo "missing settings files reported by name; a damaged user file kept as $kept and a fresh one saved; fullscreen over the $screen screen"
