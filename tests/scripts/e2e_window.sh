#!/usr/bin/env bash
# The built game opens its 1024x768 window, clears it to 0x444444, and ends with status 0
# on a close request (SIGTERM). Runs on its own X server so no other test's window can
# cover ours. Usage: e2e_window.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
exe="$build/nonogram"
[ -x "$exe" ] || { echo "no program at $exe"; exit 1; }

if [ -z "${KAVRO_E2E_INNER:-}" ]; then
  KAVRO_E2E_INNER=1 exec bash "$(dirname "$0")/../support/own_xvfb.sh" bash "$0" "$@"
fi

export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# From the build folder, as the README's run command starts it, with the built Resources.
(cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!

# Waits are bounded by time, not by a count of tries: under a loaded parallel test run
# a try can take far longer than its sleep.
deadline() { echo $((SECONDS + $1)); }

# The window, by its title.
id=""
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ]; do
  kill -0 "$pid" 2>/dev/null || { echo "program ended early:"; cat "$work/out.txt"; exit 1; }
  id="$(xwininfo -root -tree 2>/dev/null | awk '/"Nonogram"/ {print $1; exit}')"
  # A window that went away again (the drawing device's fallback remakes it) is looked
  # for anew.
  if [ -n "$id" ] && info="$(xwininfo -id "$id" 2>/dev/null)"; then break; fi
  id=""
  sleep 0.05
done
if [ -z "$id" ]; then
  # What the X server holds and what the program is doing, for a failure that only a
  # loaded machine shows.
  echo "no window appeared after $((SECONDS - until_time + 60)) s"
  xwininfo -root -tree 2>&1 | head -20
  grep -E '^(State|Threads)' "/proc/$pid/status" 2>/dev/null || true
  cat "$work/out.txt"
  exit 1
fi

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

# The centre pixel, read back from the X server, once the first frames are presented.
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
x, y = width // 2, height // 2
off = start + y * bpl + x * (bpp // 8)
raw = data[off:off + bpp // 8]
value = int.from_bytes(raw, "little" if byte_order == 0 else "big")
def channel(mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift
print("%02x%02x%02x" % tuple(channel(m) for m in masks))
PY
)"
    [ "$centre" = 444444 ] && break
  fi
  sleep 0.05
done
[ "$centre" = 444444 ] || { echo "centre pixel is '$centre', not 444444"; exit 1; }

# A close request ends the program normally.
kill -TERM "$pid"
status=0
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ]; do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after the close request"; cat "$work/out.txt"; exit 1
fi
wait "$pid" || status=$?
pid=""
if [ "$status" -ne 0 ]; then
  echo "exit status $status after the close request"
  cat "$work/out.txt"
  exit 1
fi
echo "window 1024x768 with its icon, centre 0x444444, exit 0"
