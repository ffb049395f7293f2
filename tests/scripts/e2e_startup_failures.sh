#!/usr/bin/env bash
# Start-up stops with a clear message and a failure status when there is no window
# (no display, or one no server answers) or no drawing device (no OpenGL 3.3), instead of
# running on blind; a driver that draws off screen is taken only when asked for by name.
# Usage: e2e_startup_failures.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
work="$(mktemp -d)"
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

expect_failure() {
  local what="$1" message="$2"; shift 2
  local status=0
  (cd "$work" && exec timeout 60 "$@") >"$work/out.txt" 2>&1 || status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    echo "$what: status $status, expected a failure"; cat "$work/out.txt"; exit 1
  fi
  grep -qF "$message" "$work/out.txt" || { echo "$what: no message '$message'"; cat "$work/out.txt"; exit 1; }
  echo "$what: status $status, reported"
}

# With no display SDL would fall back to drawing off screen; the game must not run there.
no_server=4999
while [ -e "/tmp/.X$no_server-lock" ] || [ -e "/tmp/.X11-unix/X$no_server" ]; do no_server=$((no_server + 1)); done
expect_failure "no display" "The game window could not be created" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$exe"
expect_failure "a display no server answers" "The game window could not be created" \
  env -u WAYLAND_DISPLAY DISPLAY=":$no_server" "$exe"
expect_failure "no X display, X asked for" "The game window could not be created" \
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$exe"

# The off-screen driver asked for by name is taken: the game runs there until told to close.
# Its EGL stack leaves blocks behind from a library unloaded by the exit, which the sanitizer
# build's leak check can name no suppression for; the game's own leaks are checked elsewhere.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen \
  bash -c 'cd "$1" && exec "$2"' _ "$work" "$exe" >"$work/out.txt" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { echo "asked for off screen, the game ended at once"; cat "$work/out.txt"; exit 1; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { echo "asked for off screen: status $status after the close request"; cat "$work/out.txt"; exit 1; }
echo "off screen when asked for: ran, and ended with 0 on the close request"
expect_failure "no OpenGL 3.3" "No drawing device could be made" \
  env MESA_GL_VERSION_OVERRIDE=3.0 "$exe"
