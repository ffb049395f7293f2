#!/usr/bin/env bash
# The installed game: an install into a fresh prefix places exactly the program, its
# content, the menu entry and the icons; the installed program, started from an empty
# folder, finds its Resources in the prefix, shows its title, makes a player there, saves
# below XDG_DATA_HOME and writes nothing where it was started nor in the installed tree. With its Resources gone it stops with
# the load report and still makes nothing.
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

prefix="$(mktemp -d)"
start="$(mktemp -d)"
# start_game sets its own exit trap: this one is set again after each start.
cleanup() { stop_game; rm -rf "$prefix" "$start"; }
trap cleanup EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="$( {
  printf '%s\n' bin/nonogram share/applications/nonogram.desktop \
    share/icons/hicolor/scalable/apps/nonogram.svg
  for size in 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/nonogram.png"; done
  (cd "$build/Resources" && find . -type f | sed 's|^\./|share/nonogram/Resources/|')
} | sort)"
actual="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
if [ "$actual" != "$expected" ]; then
  echo "the installed files differ from what an install places:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
for size in 64 128 256; do
  python3 - "$prefix/share/icons/hicolor/${size}x${size}/apps/nonogram.png" "$size" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", head[16:24])
size = int(sys.argv[2])
if head[:8] != b"\x89PNG\r\n\x1a\n" or (width, height) != (size, size):
    sys.exit("icon %s is %dx%d, not %dx%d" % (sys.argv[1], width, height, size, size))
PY
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/nonogram.desktop"
fi
grep -qx 'Exec=nonogram' "$prefix/share/applications/nonogram.desktop"
grep -qx 'Icon=nonogram' "$prefix/share/applications/nonogram.desktop"

tree_hash() { (cd "$prefix" && find . -type f -exec sha256sum {} + | sort); }
before="$(tree_hash)"

exe="$prefix/bin/nonogram"
export ALSOFT_DRIVERS=null KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
START_DIR="$start" start_game
trap cleanup EXIT
wait_for_window Nonogram
window_origin
# A player made through the title: Play asks the name on a first start (an edition that
# makes a default player has made one already).
press_widget Title 1
name=player
if grep -q 'key="default_player" value="false"' "$prefix/share/nonogram/Resources/data/share/main/other/editions.xml"; then
  # The entry is up once its cream cancel button's face shows (waited for, not pressed).
  read -r entry_x entry_y < <(widget_xy Players_EditBox 4)
  wait_steady_pixel "$entry_x" "$((entry_y + 18))" \
    '[ $((16#${p:0:2})) -gt 235 ] && [ $((16#${p:2:2})) -gt 230 ] && [ $((16#${p:4:2})) -gt 210 ]' "no name entry after Play"
  xdotool type --delay 60 Ivan
  press_widget Players_EditBox 3
  name=Ivan
fi
saves="$work/data/Kavro/Nonogram"
until_time="$(deadline 60)"
until grep -qs "name=\"$name\"" "$saves/players.xml"; do
  [ "$SECONDS" -lt "$until_time" ] || { echo "no player $name saved in $saves"; cat "$work/out.txt"; exit 1; }
  sleep 0.2
done
close_game "after a player was made"
for name in game.xml players.xml; do
  [ -f "$saves/$name" ] || { echo "no $name in $saves"; cat "$work/out.txt"; exit 1; }
done
[ -z "$(ls -A "$start")" ] || { echo "the start folder was written:"; ls -A "$start"; exit 1; }
[ "$(tree_hash)" = "$before" ] || { echo "the installed tree changed"; exit 1; }
rm -rf "$work"

# From "/" with a relative XDG_DATA_HOME: the saves go below $HOME/.local/share.
work="$(mktemp -d)"
mkdir "$work/home"
(cd / && HOME="$work/home" XDG_DATA_HOME=kavro-relative exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!
wait_for_window Nonogram
close_game "at the title, started from /"
[ -f "$work/home/.local/share/Kavro/Nonogram/game.xml" ] ||
  { echo "a relative XDG_DATA_HOME did not save below HOME/.local/share"; cat "$work/out.txt"; exit 1; }
[ ! -e /kavro-relative ] && [ ! -e /Resources ] || { echo "the program wrote in /"; exit 1; }
[ "$(tree_hash)" = "$before" ] || { echo "the installed tree changed"; exit 1; }
rm -rf "$work"

# The installed Resources gone and none where it starts: the load report, a failure, and
# nothing made.
rm -rf "$prefix/share/nonogram/Resources"
START_DIR="$start" start_game
trap cleanup EXIT
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -ne 0 ] || { echo "the program without Resources ended with status 0"; exit 1; }
grep -q 'game.xml' "$work/out.txt" || { echo "no load report naming game.xml:"; cat "$work/out.txt"; exit 1; }
[ -z "$(ls -A "$start")" ] || { echo "the start folder was written without Resources:"; ls -A "$start"; exit 1; }
[ ! -e "$prefix/bin/Resources" ] || { echo "a Resources folder was made beside the program"; exit 1; }
echo "install prefix: ok"
