#!/usr/bin/env bash
# Fullscreen with the side bars on a wide (1920 x 1080) and a tall (1280 x 1024) screen,
# each an X server of its own of that size: bars over both sides, the picture centred,
# the real pointer at its corners read as (0, 0) and (1023, 767).
# Usage: side_bars_screens.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
program="$build/tests/test_game_app"
[ -x "$program" ] || { echo "no test program at $program"; exit 1; }
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1 KAVRO_OWN_SCREEN=1
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for screen in 1920x1080x24 1280x1024x24; do
  status=0
  OWN_XVFB_SCREEN="$screen" bash "$(dirname "$0")/../support/own_xvfb.sh" "$program" \
    --gtest_filter='SideBarsOnScreen.*' >"$out" 2>&1 || status=$?
  grep -v '^ALSA lib\|^AL lib' "$out" | grep -v '^\[       OK\|^\[ RUN' || true
  [ "$status" -eq 0 ] || { echo "failed on $screen"; exit "$status"; }
  # Skipped is not passed.
  grep -q '^\[  PASSED  \] 2 test' "$out" && ! grep -q '^\[  SKIPPED' "$out" || { echo "not run on $screen"; exit 1; }
done
echo "side bars and pointer checked on 1920x1080 and 1280x1024"
