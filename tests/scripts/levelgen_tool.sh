#!/usr/bin/env bash
# The level tool as the content build runs it: a bad picture source ends it with a failure
# status and "FILE:LINE: reason", and neither a level file nor a file set aside is left; the
# level it would have replaced stays as it was. Usage: levelgen_tool.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
levelgen="$build/tools/levelgen"
[ -x "$levelgen" ] || { echo "no level tool at $levelgen" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

row30=$(printf '#%.0s' $(seq 30))
row31=$(printf '#%.0s' $(seq 31))
full30=$(for i in $(seq 30); do echo "$row30"; done)
tall31=$(for i in $(seq 31); do echo '#.#.#'; done)

# name | source text | the message's "FILE:LINE: reason" after the folder
cases=(
  "ragged|title a\n\n#.#\n##\n|ragged.txt:4: row of 2 cells, the first row has 3"
  "letter|##\n#o\n|letter.txt:2: character 'o' in column 2"
  "blank|#.#\n# #\n|blank.txt:2: character ' ' in column 2"
  "nothing|title no picture\nbonuses 1\n|nothing.txt:2: no picture"
  "wide|$row31\n|wide.txt:1: 31 columns, more than 30"
  "tall|$tall31\n|tall.txt:31: more than 30 rows"
  "block|block 31 5\n#\n|block.txt:1: \"block\" takes one or two whole numbers from 1 to 30"
  "cell|cell 40\n\n$full30\n|cell.txt:3: cells of 40 px make the board with its clues"
  "gaps|block 1\ncell 17\n$full30\n|gaps.txt:3: cells of 17 px make the board with its clues"
  "bonuses|title two cells\nbonuses 3\n\n#.\n#.\n|bonuses.txt:2: \"bonuses\" 3 is more than the 2 painted cells"
  "crowded|bonuses 1\n#.#.#.#.#.\n##########\n#.#.#.#.#.\n|crowded.txt:2: row 1 has 5 clues"
  "tiny|cell 2\n\n#.\n##\n|tiny.txt:3: cells of 2 px, smaller than the 14 px"
  "guess|#.\n.#\n|guess.txt:1: not solvable by line logic alone"
)
for c in "${cases[@]}"; do
  name="${c%%|*}"; rest="${c#*|}"; text="${rest%%|*}"; message="${rest#*|}"
  printf "$text" > "$tmp/$name.txt"
  # A level made earlier stays untouched by the failed run.
  printf 'earlier\n' > "$tmp/$name.xml"
  status=0
  "$levelgen" level "$tmp/$name.txt" "$tmp/$name.xml" 2>"$tmp/err" || status=$?
  [ "$status" -ne 0 ] || { echo "$name: the tool succeeded" >&2; exit 1; }
  grep -qF "levelgen: $tmp/$message" "$tmp/err" || { echo "$name: no \"$message\" in:" >&2; cat "$tmp/err" >&2; exit 1; }
  [ "$(cat "$tmp/$name.xml")" = earlier ] || { echo "$name: the earlier level was changed" >&2; exit 1; }
  rm "$tmp/$name.xml"
  if "$levelgen" level "$tmp/$name.txt" "$tmp/$name.xml" 2>/dev/null; then echo "$name: the tool succeeded" >&2; exit 1; fi
  [ ! -e "$tmp/$name.xml" ] || { echo "$name: a level file was written" >&2; exit 1; }
  if ls "$tmp" | grep -q '\.part'; then echo "$name: a file was left aside" >&2; exit 1; fi
done
# The cells left open are shown.
grep -qF '??' "$tmp/err" || { echo "guess: the open cells are not shown" >&2; exit 1; }

# A good source makes the level whole and leaves nothing aside.
printf 'bonuses 2\n\n.#.\n###\n.#.\n' > "$tmp/good.txt"
"$levelgen" level "$tmp/good.txt" "$tmp/good.xml"
grep -q 'grid="3 3"' "$tmp/good.xml"
[ "$(grep -o '<e type=' "$tmp/good.xml" | wc -l)" -eq 9 ]
if ls "$tmp" | grep -q '\.part'; then echo "good: a file was left aside" >&2; exit 1; fi

# Into a folder that is not there: a failure, nothing made.
if "$levelgen" level "$tmp/good.txt" "$tmp/missing/good.xml" 2>/dev/null; then echo "wrote into a missing folder" >&2; exit 1; fi
[ ! -e "$tmp/missing" ]
echo "level tool: bad sources refused"
