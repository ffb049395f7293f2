#!/usr/bin/env bash
# Started with no sound device and no headless switch, the game shows its no-sound
# warning box; a close request (SIGTERM) while the box is up closes the box and ends the
# program with status 0. Runs on its own X server. Usage: e2e_warning_box.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
exe="$build/nonogram"
[ -x "$exe" ] || { echo "no program at $exe"; exit 1; }

if [ -z "${KAVRO_E2E_INNER:-}" ]; then
  KAVRO_E2E_INNER=1 exec bash "$(dirname "$0")/../support/own_xvfb.sh" bash "$0" "$@"
fi

# A real box: no headless switch. OpenAL finds no device: a backend that does not exist.
unset KAVRO_HEADLESS
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=no-such-backend ALSOFT_CONF=/dev/null
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && exec "$exe") >"$work/out.txt" 2>&1 &
pid=$!

# Waits are bounded by time, not by a count of tries.
deadline() { echo $((SECONDS + $1)); }
box_window() { xwininfo -root -tree 2>/dev/null | awk '/"Warning"/ {print $1; exit}'; }

id=""
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ]; do
  kill -0 "$pid" 2>/dev/null || { echo "program ended before its warning box:"; cat "$work/out.txt"; exit 1; }
  id="$(box_window)"
  [ -n "$id" ] && break
  sleep 0.05
done
if [ -z "$id" ]; then
  echo "no warning box appeared"
  xwininfo -root -tree 2>&1 | head -20
  cat "$work/out.txt"
  exit 1
fi

kill -TERM "$pid"
until_time="$(deadline 60)"
while [ "$SECONDS" -lt "$until_time" ]; do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end on SIGTERM while its warning box was up"
  cat "$work/out.txt"
  exit 1
fi
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { echo "exit status $status after SIGTERM"; cat "$work/out.txt"; exit 1; }

# The box went with the program.
until_time="$(deadline 20)"
while [ "$SECONDS" -lt "$until_time" ] && [ -n "$(box_window)" ]; do sleep 0.05; done
[ -z "$(box_window)" ] || { echo "the warning box is still up after the program ended"; exit 1; }
echo "warning box up, SIGTERM closed it, exit 0"
