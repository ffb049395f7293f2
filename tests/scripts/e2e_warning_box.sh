#!/usr/bin/env bash
# Started with no sound device and no headless switch, the game shows its no-sound
# warning box; a close request (SIGTERM) while the box is up closes the box and ends the
# program with status 0. Runs on its own X server. Usage: e2e_warning_box.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"

# A real box: no headless switch. OpenAL finds no device: a backend that does not exist.
unset KAVRO_HEADLESS
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=no-such-backend ALSOFT_CONF=/dev/null
start_game
wait_for_window Warning
close_game "with the warning box up"

# The box went with the program.
box_window() { xwininfo -root -tree 2>/dev/null | awk '/"Warning"/ {print $1; exit}'; }
until_time="$(deadline 20)"
while [ "$SECONDS" -lt "$until_time" ] && [ -n "$(box_window)" ]; do sleep 0.05; done
[ -z "$(box_window)" ] || { echo "the warning box is still up after the program ended"; exit 1; }
echo "warning box up, SIGTERM closed it, exit 0"
