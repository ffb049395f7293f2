#!/usr/bin/env bash
# The built game opens its 1024x768 window, presents frames (its loading screen, then its
# first screen, over the clear colour 0x444444), and ends with status 0
# on a close request (SIGTERM). Runs on its own X server so no other test's window can
# cover ours. Usage: e2e_window.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
# Without the title in the window list, so the cleared window shows where no screen covers it.
stage_program "$build/Resources"
sed -i '/windows Title.xml/d' "$stage/Resources/data/share/main/other/scenes.xml"
start_game
wait_for_window Nonogram

width="$(awk '/Width:/ {print $2}' <<<"$info")"
height="$(awk '/Height:/ {print $2}' <<<"$info")"
[ "$width" = 1024 ] && [ "$height" = 768 ] || { echo "window is ${width}x${height}, not 1024x768"; exit 1; }

# The window icon comes from the game's content.
if [ -f "$build/Resources/data/share/image/gui/icon.png" ]; then
  # Set right after the window opens; poll, as the program may still be starting.
  icon=""
  until_time="$(deadline 30)"
  while [ "$SECONDS" -lt "$until_time" ]; do
    if xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q 'CARDINAL'; then icon=yes; break; fi
    sleep 0.05
  done
  [ -n "$icon" ] || { echo "the window has no icon"; exit 1; }
fi

# A pixel between the corner and the centre, read back from the X server, once the first
# frames are presented (the game draws its own cursor at the pointer, which starts in the
# middle of the screen): the clear colour, or the night of the loading and menu screens,
# never the black of a window nothing was drawn into.
centre=""
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ]; do
  if xwd -silent -id "$id" >"$work/window.xwd" 2>/dev/null; then
    centre="$(python3 - "$work/window.xwd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, fmt, depth, width, height = h[0], h[2], h[3], h[4], h[5]
byte_order, bpp, bpl, ncolors = h[7], h[11], h[12], h[19]
masks = h[14:17]
if fmt != 2 or bpp not in (24, 32):
    sys.exit("unexpected xwd format %d/%d" % (fmt, bpp))
start = header_size + ncolors * 12
x, y = width // 4, height // 4
off = start + y * bpl + x * (bpp // 8)
raw = data[off:off + bpp // 8]
value = int.from_bytes(raw, "little" if byte_order == 0 else "big")
def channel(mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift
print("%02x%02x%02x" % tuple(channel(m) for m in masks))
PY
)"
    case "$centre" in 444444 | [23][0-9a-f][3-5][0-9a-f][4-8][0-9a-f]) break ;; esac
  fi
  sleep 0.05
done
case "$centre" in
  444444 | [23][0-9a-f][3-5][0-9a-f][4-8][0-9a-f]) ;;
  *) echo "the pixel at a quarter of the window is '$centre', neither 444444 nor the screens' night"; exit 1 ;;
esac

# A close request ends the program normally.
close_game "with the window up"
echo "window 1024x768 with its icon, frames presented ($centre), exit 0"
