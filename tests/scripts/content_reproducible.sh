#!/usr/bin/env bash
# The content build is reproducible: a second Resources tree, made afresh by the same commands
# into another folder, holds the same files with the same bytes. Also: the content tools fail
# loudly on bad input instead of writing something.
set -euo pipefail
build="$1"
source="$2"

if [ ! -d "$build/Resources" ]; then
  echo "no Resources folder in $build (content not built)" >&2
  exit 1
fi

repro="$build/content_repro"
rm -rf "$repro"
# Another umask and time zone than the first build: neither may show in the bytes.
(umask 077 && TZ=Pacific/Kiritimati cmake --build "$build" --target content_repro >/dev/null)
if ! diff -r "$build/Resources" "$repro/Resources"; then
  echo "content differs between two builds" >&2
  exit 1
fi

# A file or folder whose source is gone does not stay: the content build removes what it no
# longer makes. Tried on the second tree, since other tests read Resources meanwhile.
stale="$repro/Resources/data/share/zz_stale"
mkdir -p "$stale/empty"
touch "$stale/old.png"
cmake --build "$build" --target content_repro >/dev/null
if [ -e "$stale" ]; then
  echo "the content build left a file it does not make: $stale" >&2
  exit 1
fi
count=$(find "$repro/Resources" -type f | wc -l)
if [ "$count" -lt 20 ]; then
  echo "only $count files were built" >&2
  exit 1
fi
rm -rf "$repro"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fontgen="$build/tools/fontgen"
synth="$build/tools/synth"
ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

expect_failure() {
  if "$@" >/dev/null 2>&1; then
    echo "expected a failure: $*" >&2
    exit 1
  fi
}
expect_failure "$fontgen" font --ttf "$tmp/missing.ttf" --size 16 --chars latin --png "$tmp/a.png" --xml "$tmp/a.xml"
expect_failure "$fontgen" font --ttf "$source/README.md" --size 16 --chars latin --png "$tmp/a.png" --xml "$tmp/a.xml"
expect_failure "$fontgen" font --ttf "$ttf" --size 16 --chars latin,klingon --png "$tmp/a.png" --xml "$tmp/a.xml"
expect_failure "$fontgen" font --ttf "$ttf" --size 0 --chars latin --png "$tmp/a.png" --xml "$tmp/a.xml"
expect_failure "$fontgen" font --ttf "$ttf" --size 16 --chars 0x50-0x40 --png "$tmp/a.png" --xml "$tmp/a.xml"
expect_failure "$fontgen" font --ttf "$ttf" --size 16 --chars latin --padding x --png "$tmp/a.png" --xml "$tmp/a.xml"
[ ! -e "$tmp/a.png" ] || { echo "fontgen wrote an atlas on failure" >&2; exit 1; }
printf 'small DejaVuSans.ttf 16\n' > "$tmp/bad.txt"
expect_failure "$fontgen" index --list "$tmp/bad.txt" --group g --out "$tmp/fonts.xml"
printf 'a x.ttf 16 latin\na y.ttf 20 latin\n' > "$tmp/bad.txt"
expect_failure "$fontgen" index --list "$tmp/bad.txt" --group g --out "$tmp/fonts.xml"

# Only the space when the set names nothing the face has.
"$fontgen" font --ttf "$ttf" --size 16 --chars 0xE000 --png "$tmp/s.png" --xml "$tmp/s.xml"
grep -q '<char id="32"' "$tmp/s.xml"
[ "$(grep -c '<char ' "$tmp/s.xml")" -eq 1 ]

for bad in 'tempo 0' 'voice a violin' 'voice a sine
play a @0 H4/1' 'voice a sine
play a @0 C4/0' 'voice a sine
play b @0 C4/1' 'voice a sine
play a @0 [ C4/1' 'voice a sine
play a @0 C4/100000' 'tempo 120' 'voice a sine
play a @-5 C4/1' 'voice a sine
play a @nan C4/1' 'voice a sine
play a @0 C4/nan' 'voice a sine
play a @0 C4/1*nan' 'voice a sine
play a @0 C4/1*-1' 'voice a sine vol nan
play a @0 C4/1' 'tempo inf'; do
  printf '%s\n' "$bad" > "$tmp/bad.txt"
  expect_failure "$synth" "$tmp/bad.txt" "$tmp/bad.wav"
done
printf 'voice a sine vol 0.5\nplay a @0 [ C4/0.25 E4/0.25 ]x2 C4+E4+G4/1\n' > "$tmp/ok.txt"
"$synth" "$tmp/ok.txt" "$tmp/ok.wav"
[ "$(soxi -c "$tmp/ok.wav")" -eq 2 ]
echo "content reproducible: $count files"
