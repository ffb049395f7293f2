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
until_time="$(deadline 20)"
while [ "$SECONDS" -lt "$until_time" ] && [ -n "$(window_named Warning)" ]; do sleep 0.05; done
[ -z "$(window_named Warning)" ] || { echo "the warning box is still up after the program ended"; exit 1; }
echo "warning box up, SIGTERM closed it, exit 0"
