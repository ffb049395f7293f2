#!/usr/bin/env bash
# Real key presses through the X keyboard layout reach the engine with their typed
# characters (Shift+1 is "!", Caps Lock makes capitals, AltGr+Q is "@" on a German
# layout), and a line box clicked with the real pointer takes them, Russian included.
# Each program on an X server of its own, so no other window takes the keyboard.
# Usage: e2e_typing.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1 KAVRO_REAL_KEYBOARD=1
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# run_real PROGRAM FILTER COUNT: the filtered tests pass, COUNT of them, none skipped.
run_real() {
  local program="$build/tests/$1"
  [ -x "$program" ] || { echo "no test program at $program"; exit 1; }
  local status=0
  bash "$(dirname "$0")/../support/own_xvfb.sh" "$program" --gtest_filter="$2" >"$out" 2>&1 || status=$?
  grep -v '^ALSA lib\|^AL lib' "$out" || true
  [ "$status" -eq 0 ] || exit "$status"
  # Skipped is not passed.
  grep -q "^\[  PASSED  \] $3 test" "$out" && ! grep -q '^\[  SKIPPED' "$out"
}

run_real test_engine_runtime 'RealKeyboard.*' 2
run_real test_engine_gui 'RealLineBox.*' 1
