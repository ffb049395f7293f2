#!/usr/bin/env bash
# One picture of every window of the window list per language, drawn by the whole game in
# the test's process (the screen fixture) over the title: BUILD_DIR/gallery/WINDOW_LANG.png,
# to be looked at, never committed. Fails when a window draws nothing.
# Usage: screens_gallery.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
gallery="$build/gallery"
rm -rf "$gallery"
mkdir -p "$gallery"
export KAVRO_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1 KAVRO_GALLERY="$gallery"
run=("$build/tests/test_game_screens" --gtest_filter='*ScreenGallery.*')
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
count=$(find "$gallery" -name '*.png' | wc -l)
[[ "$count" -gt 0 ]] || { echo "no picture written"; exit 1; }
for language in en ru; do
  [[ -s "$gallery/Title_$language.png" ]] || { echo "no title picture in $language"; exit 1; }
done
echo "$count pictures in $gallery"
