#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb picks a free display itself
# (-displayfd), so servers started side by side by parallel tests never collide,
# which xvfb-run -a does not promise. Usage: own_xvfb.sh COMMAND [ARGS...]; the screen is
# OWN_XVFB_SCREEN (WIDTHxHEIGHTxDEPTH), 1920x1080x24 unless set.
# -noreset: by default the server resets each time its last client leaves, and a script
# that starts the game again while a probe (xwininfo) comes and goes would race that reset.
set -euo pipefail
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${OWN_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; rm -f "$fifo"' EXIT
display=""
read -r -t 20 display <"$fifo" || true
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
status=0
DISPLAY=":$display" "$@" || status=$?
# A failure with the server gone is the server's, not the program's: say so.
kill -0 "$xpid" 2>/dev/null || echo "the X server of display :$display ended during the run"
exit "$status"
