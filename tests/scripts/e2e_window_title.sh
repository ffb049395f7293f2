#!/usr/bin/env bash
# The game opens untitled, shows its loading screen, and once loaded takes its window title
# from the strings of its language: "Nonogram" in English, "Японский кроссворд" in Russian
# (the language of game.xml), each read back from the X server with xwininfo; a close
# request then ends it with status 0. Usage: e2e_window_title.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1

for lang in en ru; do
  case "$lang" in
    en) title="Nonogram" ;;
    ru) title="Японский кроссворд" ;;
  esac
  resources="$(mktemp -d)"
  cp -r "$build/Resources/." "$resources/"
  sed -i 's|<param key="lang" value="[^"]*" />|<param key="lang" value="'"$lang"'" />|' "$resources/game.xml"
  grep -q "value=\"$lang\"" "$resources/game.xml" || { echo "$lang: game.xml has no lang to set"; exit 1; }
  stage_program "$resources"
  rm -rf "$resources"
  start_game
  wait_for_window "$title"
  close_game "with the $lang title up"
  rm -rf "$stage"
  stage=""
  echo "$lang: window title \"$title\", exit 0"
done
