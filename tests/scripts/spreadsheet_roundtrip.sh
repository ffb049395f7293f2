#!/usr/bin/env bash
# The translator's round trip: LibreOffice Calc saves the sheet fixture and both shipped
# strings files as "MS Excel 2003 XML", and the string table reads from each saved file
# exactly the entries it reads from the original. Skipped where LibreOffice is missing.
# Usage: spreadsheet_roundtrip.sh BUILD_DIR SOURCE_DIR [--refresh]
#   --refresh also writes the saved sheet fixture back into the source tree.
set -euo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
refresh="${3:-}"
kavstrings="$build/tools/kavstrings"
fixtures="$src/tests/engine/data/fixtures"

soffice="$(command -v soffice || command -v libreoffice || true)"
if [ -z "$soffice" ]; then
  echo "skipped: no LibreOffice (soffice) installed"
  exit 0
fi
test -x "$kavstrings" || { echo "missing $kavstrings: build the kavstrings target" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A throw-away profile: nothing read from or left in the user's own.
convert() {  # INPUT OUTDIR
  mkdir -p "$2"
  HOME="$tmp/home" "$soffice" -env:UserInstallation="file://$tmp/profile" --headless --norestore \
    --convert-to "xml:MS Excel 2003 XML" --outdir "$2" "$1" >"$tmp/soffice.log" 2>&1 || {
    cat "$tmp/soffice.log" >&2
    return 1
  }
  local out="$2/$(basename "${1%.*}").xml"
  test -s "$out" || { echo "LibreOffice wrote no $out" >&2; cat "$tmp/soffice.log" >&2; return 1; }
}

same_entries() {  # ORIGINAL SAVED
  "$kavstrings" "$1" >"$tmp/original.txt"
  "$kavstrings" "$2" >"$tmp/saved.txt"
  if ! diff -u "$tmp/original.txt" "$tmp/saved.txt"; then
    echo "FAIL: $2 (saved by LibreOffice) reads differently from $1" >&2
    exit 1
  fi
  echo "ok: $(wc -l <"$tmp/saved.txt") entries read alike from $1 and its saved copy"
}

# The sheet written in LibreOffice's flat form: its saved copy is the committed fixture.
convert "$fixtures/translator_sheet.fods" "$tmp/sheet"
grep -q "<ss:Worksheet" "$tmp/sheet/translator_sheet.xml" || { echo "the saved sheet has no ss:Worksheet" >&2; exit 1; }
if [ "$refresh" = "--refresh" ]; then
  cp "$tmp/sheet/translator_sheet.xml" "$fixtures/translator_sheet.xml"
fi
same_entries "$fixtures/translator_sheet.xml" "$tmp/sheet/translator_sheet.xml"

for lang in en ru; do
  original="$src/assets/Resources/data/$lang/strings.xml"
  convert "$original" "$tmp/$lang"
  same_entries "$original" "$tmp/$lang/strings.xml"
done
