#!/usr/bin/env bash
# The built game finds its files beside its program file: started from "/" and from an
# empty folder it shows its window, makes no "Resources" (or anything else) where it was
# started, and on a close request leaves its settings in $XDG_DATA_HOME/<company>/<product>/.
# Usage: e2e_start_folder.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_e2e.sh"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1

settings="$(python3 - "$build/Resources/game.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
values = {p.get("key"): p.get("value") for p in ET.parse(sys.argv[1]).getroot()}
print(values["company"] + "/" + values["product"])
PY
)"

empty="$(mktemp -d)"
had_root_resources=no
[ -e /Resources ] && had_root_resources=yes
for START_DIR in / "$empty"; do
  export START_DIR
  before="$(ls -A "$START_DIR" | sort)"
  start_game
  wait_for_window Nonogram
  close_game "started from $START_DIR"
  after="$(ls -A "$START_DIR" | sort)"
  [ "$before" = "$after" ] || { echo "started from $START_DIR, the program left: $(comm -13 <(echo "$before") <(echo "$after"))"; exit 1; }
  saved="$XDG_DATA_HOME/$settings/game.xml"
  [ -f "$saved" ] || { echo "no settings at $saved after a start from $START_DIR"; ls -R "$XDG_DATA_HOME" 2>&1 | head; cat "$work/out.txt"; exit 1; }
  grep -q '<game>' "$saved" || { echo "$saved holds no settings"; exit 1; }
  rm -rf "$work"
done
rmdir "$empty"
[ "$had_root_resources" = yes ] || [ ! -e /Resources ] || { echo "a /Resources folder was made"; exit 1; }
echo "started from / and an empty folder: window, nothing made there, settings under \$XDG_DATA_HOME/$settings"
