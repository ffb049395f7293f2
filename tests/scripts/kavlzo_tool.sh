#!/usr/bin/env bash
# The packer: what it writes reads back byte for byte through the engine's reader
# (its -d mode), it refuses bad input with a failing exit, and it leaves no partial file.
set -euo pipefail
build="$(cd "$1" && pwd)"
kavlzo="$build/tools/kavlzo"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

: > empty
printf 'kavlz' > five
head -c 200000 /dev/urandom > noise
for i in $(seq 1 3000); do printf '<cell type="%d"/>\n' $((i % 2 + 100)); done > cells.xml

for f in empty five noise cells.xml; do
  "$kavlzo" "$f" "$f.kz"
  test "$(head -c 6 "$f.kz")" = "kavlzo" || { echo "$f: no magic" >&2; exit 1; }
  size=$(od -An -tu4 -j6 -N4 "$f.kz" | tr -d ' ')
  test "$size" -eq "$(stat -c %s "$f")" || { echo "$f: size field $size" >&2; exit 1; }
  "$kavlzo" -d "$f.kz" "$f.back"
  cmp "$f" "$f.back"
done
# Text shrinks.
test "$(stat -c %s cells.xml.kz)" -lt "$(( $(stat -c %s cells.xml) / 4 ))"

fails() {
  if "$@" 2>/dev/null; then echo "expected failure: $*" >&2; exit 1; fi
}
fails "$kavlzo"
fails "$kavlzo" only-one
fails "$kavlzo" missing out.kz
test ! -e out.kz
# A damaged stream does not unpack, and leaves no output behind.
head -c 100 cells.xml.kz > cut.kz
fails "$kavlzo" -d cut.kz cut.out
test ! -e cut.out
test ! -e cut.out.part
echo "kavlzo: all checks passed"
