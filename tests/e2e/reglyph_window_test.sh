#!/usr/bin/env bash
# reglyph in a real window under a private Xvfb: the window opens, shows the
# banner, "Converting icon 1 of 1" at (1, 10) and the icon at the screen
# centre, and a key pressed with xdotool ends the run with exit code 0.
# Exit code 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
#
#   PX_BIN_DIR=build/bin tests/e2e/reglyph_window_test.sh
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_need Xvfb xdotool import convert
px_in_xvfb -s 1280x1024x24 -- "$@"

reglyph=${PX_BIN_DIR:?PX_BIN_DIR names the directory of reglyph}/reglyph
px_work reglyph-window
fail() {
  echo "FAIL: $*"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "${TMPDIR:-/tmp}/reglyph_window_fail.png" &&
    echo "screenshot kept in ${TMPDIR:-/tmp}/reglyph_window_fail.png"
  exit 1
}

# ICON1.ICS: a 50 x 50 icon all in colour 14 (yellow). Width and height are
# int16 LE, then the description (length byte, 25 characters), then the
# 50 x 50 cells.
{
  printf '\062\000\062\000\006Yellow'
  head -c 19 /dev/zero
  head -c 2500 /dev/zero | tr '\000' '\016'
} >"$work/ICON1.ICS"

cd "$work" || exit 1
unset SDL_VIDEODRIVER
"$reglyph" ICON1.ICS >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
px_find_window "$pid" reglyph "$work/err.txt"
px_window_geometry
# Bright (text) pixels in the window area over screen pixels x1..x2, y1..y2.
bright() {
  local x y w h
  x=$(wx "$1")
  y=$(wy "$3")
  w=$(($(wx "$2") - x + 1))
  h=$(($(wy "$4") - y + 1))
  convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray \
    -threshold 50% -format "%[fx:round(mean*w*h)]" info:
}

# Wait for the picture: the icon at the centre (319, 239) is the last thing
# drawn before the converter waits for the key.
icon_shown() { [ "$(pixel 344 264)" = FFFF55 ]; }
px_wait_for_picture icon_shown "reglyph ended before a key was pressed" ||
  fail "the icon never appeared at the screen centre"

# The icon fills (319, 239) to (368, 288); the square around it is blank.
for point in "319 239" "368 239" "319 288" "368 288" "340 250"; do
  # shellcheck disable=SC2086
  [ "$(pixel $point)" = FFFF55 ] || fail "icon pixel $point is $(pixel $point)"
done
for point in "372 264" "344 293" "316 264" "344 235"; do
  # shellcheck disable=SC2086
  [ "$(pixel $point)" = 000000 ] || fail "pixel $point beside the icon is $(pixel $point)"
done

# The progress line: "Converting icon 1 of 1" is 22 characters, 176 pixels
# from x = 1, in rows 10 to 17; nothing to its right.
progress=$(bright 1 176 10 17)
[ "$progress" -gt 200 ] || fail "the progress line shows only $progress bright pixels"
[ "$(bright 180 639 10 17)" = 0 ] || fail "something stands right of the progress line"
[ "$(bright 1 300 1 8)" -gt 200 ] || fail "no banner in rows 1 to 8"
# "Press a key to exit." at (1, GetMaxY - 10).
[ "$(bright 1 160 469 476)" -gt 150 ] || fail "no closing line in rows 469 to 476"

[ -z "${PX_KEEP_SHOT:-}" ] || cp "$work/shot.png" "$PX_KEEP_SHOT"
kill -0 "$pid" 2>/dev/null || fail "reglyph did not wait for a key"
xdotool key x
px_wait_success reglyph "the key"
[ -f "$work/ICON1.ICN" ] || fail "no ICON1.ICN written"
[ "$(stat -c %s "$work/ICON1.ICN")" = $((47 + 6 + 7 * 4 * 51)) ] || fail "ICON1.ICN has the wrong size"
[ ! -s "$work/out.txt" ] || fail "unexpected output: $(cat "$work/out.txt")"
echo "PASS"
