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
# 15 x 15 with four blank rows on top: one more than a fifth.
sparse15=$(for i in $(seq 4); do echo '...............'; done; for i in $(seq 11); do echo '###############'; done)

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
  "sparse|title sparse\n\n$sparse15\n|sparse.txt:3: 4 of the 15 rows are blank, more than the fifth (3)"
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

# A good source makes the level whole and leaves nothing aside; its difficulty line goes to
# standard output and, the same, into the file asked for.
printf 'title plus\nbonuses 2\n\n.#.\n###\n.#.\n' > "$tmp/good.txt"
"$levelgen" level "$tmp/good.txt" "$tmp/good.xml" "$tmp/good.difficulty" > "$tmp/out"
line="$(basename "$tmp")/good 3x3 difficulty 1.00: 1 round, 100% settled in round one (plus)"
[ "$(cat "$tmp/out")" = "$line" ] || { echo "good: printed \"$(cat "$tmp/out")\"" >&2; exit 1; }
cmp -s "$tmp/out" "$tmp/good.difficulty" || { echo "good: the difficulty file differs from the printed line" >&2; exit 1; }
grep -q 'grid="3 3"' "$tmp/good.xml"
[ "$(grep -o '<e type=' "$tmp/good.xml" | wc -l)" -eq 9 ]
if ls "$tmp" | grep -q '\.part'; then echo "good: a file was left aside" >&2; exit 1; fi

# Into a folder that is not there: a failure, nothing made.
if "$levelgen" level "$tmp/good.txt" "$tmp/missing/good.xml" 2>/dev/null; then echo "wrote into a missing folder" >&2; exit 1; fi
[ ! -e "$tmp/missing" ]

# The report over a folder of packs: a row per source; a source that cannot ship fails it.
mkdir -p "$tmp/packs/pack01"
cp "$tmp/good.txt" "$tmp/packs/pack01/01.txt"
"$levelgen" --report "$tmp/packs" > "$tmp/out"
grep -q '^pack01/01 .* 1.00  plus$' "$tmp/out" || { echo "report:" >&2; cat "$tmp/out" >&2; exit 1; }
cp "$tmp/sparse.txt" "$tmp/packs/pack01/02.txt"
if "$levelgen" --report "$tmp/packs" > "$tmp/out"; then echo "report: a refused source passed" >&2; exit 1; fi
grep -qF '! 4 of the 15 rows are blank' "$tmp/out" || { echo "report:" >&2; cat "$tmp/out" >&2; exit 1; }
echo "level tool: bad sources refused"
