#!/usr/bin/env bash
# What the shell sees of a start that cannot go on: no edition entry matching game.xml's
# "edition" ends the start before any window loop with status 1 and one standard-error line
# naming the edition; a missing url_file in an edition that checks it shows the reinstall box
# and also ends with 1. Usage: e2e_startup_status.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1

# run_staged WHAT EDIT STATUS MESSAGE: a staged copy whose Resources EDIT (a command run in
# them) changed must end by itself with STATUS and say MESSAGE.
run_staged() {
  local what="$1" edit="$2" want="$3" message="$4" resources status=0
  resources="$(mktemp -d)"
  cp -r "$build/Resources/." "$resources/"
  (cd "$resources" && eval "$edit")
  stage_program "$resources"
  rm -rf "$resources"
  start_game
  local until_time
  until_time="$(deadline 60)"
  while [ "$SECONDS" -lt "$until_time" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then echo "$what: still running after 60 s"; cat "$work/out.txt"; exit 1; fi
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq "$want" ] || { echo "$what: status $status, expected $want"; cat "$work/out.txt"; exit 1; }
  grep -qF "$message" "$work/out.txt" || { echo "$what: no \"$message\""; cat "$work/out.txt"; exit 1; }
  rm -rf "$stage" "$work"
  stage=""
  echo "$what: status $status, \"$message\""
}

run_staged "no matching edition" \
  'sed -i "s|<param key=\"edition\" value=\"[^\"]*\" />|<param key=\"edition\" value=\"nowhere\" />|" game.xml' \
  1 'no edition "nowhere"'
run_staged "missing url_file checked" \
  'sed -i -e "s|<param key=\"run_if_url_lost\" value=\"1\" />|<param key=\"run_if_url_lost\" value=\"0\" />|" -e "s|<param key=\"url_file\" value=\"\" />|<param key=\"url_file\" value=\"nonogram.url\" />|" data/share/main/other/editions.xml' \
  1 "Some files are corrupt. The game may not run. Please reinstall the game"
