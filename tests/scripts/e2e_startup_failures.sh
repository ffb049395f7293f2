#!/usr/bin/env bash
# Start-up stops with a clear message and a failure status when there is no window
# (no display) or no drawing device (no OpenGL 3.3), instead of running on blind.
# Usage: e2e_startup_failures.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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

expect_failure "no display" "The game window could not be created" \
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$exe"
expect_failure "no OpenGL 3.3" "No drawing device could be made" \
  env MESA_GL_VERSION_OVERRIDE=3.0 "$exe"
