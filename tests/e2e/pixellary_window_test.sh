#!/usr/bin/env bash
# pixellary in a real window under a private Xvfb, driven with xdotool: a drag
# with the left button paints cells along one grid row, "s" saves the icon as
# drag1 with a description, "q", "y", Enter quit with exit code 0. Then
# drag1.ICS and drag1.ICN are checked byte for byte against the cells the
# drag crossed.
# Exit code 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 is missing.
#
#   PX_BIN_DIR=build/bin tests/e2e/pixellary_window_test.sh
#   PX_KEEP_SHOT=drag.png ...   keeps the screenshot taken after the drag
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_need Xvfb xdotool import convert python3
px_in_xvfb -s 1280x1024x24 -- "$@"

px_program pixellary
px_work pixellary-window
fail() {
  echo "FAIL: $*"
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    import -window root "$work/fail.png" 2>/dev/null
  fi
  for shot in fail.png shot.png; do
    if [ -f "$work/$shot" ]; then
      cp "$work/$shot" "${TMPDIR:-/tmp}/pixellary_window_$shot" &&
        echo "screenshot kept in ${TMPDIR:-/tmp}/pixellary_window_$shot"
    fi
  done
  exit 1
}

px_run_dir
px_start "$program"

px_wait_for_picture px_editor_shown "pixellary ended at start" ||
  fail "the editor screen never appeared"

# The 30 x 25 grid at (122, 5) has cells of 11 x 10 pixels (640 x 480):
# column c from x = 122 + (c - 1) * 11, row r from y = 5 + (r - 1) * 10.
cell_x() { echo $((122 + ($1 - 1) * 11 + 5)); }
cell_y() { echo $((5 + ($1 - 1) * 10 + 5)); }
# xdotool jumps the pointer in one move, and a cell is painted only where a
# poll of the stroke found the pointer: one move a cell, a pause after each,
# paints exactly the cells passed.
row=5
first=3
last=12
point_at "$(cell_x "$first")" "$(cell_y "$row")"
sleep 0.1
xdotool mousedown 1
sleep 0.1
for column in $(seq $((first + 1)) "$last"); do
  point_at "$(cell_x "$column")" "$(cell_y "$row")"
  sleep 0.05
done
xdotool mouseup 1
sleep 0.2
# Off the grid, over the left column: the readout and the pointer stay clear
# of the preview that Save captures.
point_at 60 300
sleep 0.3
import -window "$wid" "$work/shot.png" 2>/dev/null
[ -z "${PX_KEEP_SHOT:-}" ] || cp "$work/shot.png" "$PX_KEEP_SHOT"
for column in "$first" "$last"; do
  [ "$(pixel "$(cell_x "$column")" "$(cell_y "$row")")" = 0000AA ] ||
    fail "cell ($column, $row) is not blue on the grid after the drag"
done
[ "$(pixel "$(cell_x $((last + 1)))" "$(cell_y "$row")")" = 000000 ] ||
  fail "cell ($((last + 1)), $row) beyond the drag is painted"

description="Drag along row five"
xdotool key s
sleep 0.3
xdotool type --delay 30 drag1
xdotool key Return
sleep 0.3
xdotool type --delay 30 "$description"
xdotool key Return
sleep 0.5
px_quit_editor
[ ! -s "$work/out.txt" ] || fail "unexpected output: $(cat "$work/out.txt")"
files=$(cd "$work/run" && echo *)
[ "$files" = "drag1.ICN drag1.ICS" ] || fail "files written: $files, wanted drag1.ICN drag1.ICS"

# The byte checks. ICS: width, height (int16 LE), the description (length
# byte, 25 characters), then 2500 cells column by column, cell (c, r) at
# 30 + (c - 1) * 50 + (r - 1). ICN: width, height, the name (length byte, 12
# characters), the description, the image size (int32 LE), then the image
# block of the 31 x 26 pixel capture: words 30 and 25, per row four strips of
# 4 bytes, plane 3 first, leftmost pixel in the top bit, then a zero word.
python3 - "$work/run" "$row" "$first" "$last" "$description" <<'EOF' || fail "the saved files are not as painted"
import struct, sys

work, row, first, last, description = sys.argv[1], *map(int, sys.argv[2:5]), sys.argv[5]
width, height = 30, 25
painted = {(c, row) for c in range(first, last + 1)}
errors = []

def check(what, got, want):
    if got != want:
        errors.append(f"{what}: {got!r}, wanted {want!r}")

def text_field(data, offset, capacity):
    length = data[offset]
    if length > capacity:
        errors.append(f"text field at {offset} says {length} characters, capacity {capacity}")
    return data[offset + 1:offset + 1 + length].decode("latin-1")

ics = open(f"{work}/drag1.ICS", "rb").read()
check("ICS size", len(ics), 2530)
ics = ics.ljust(2530, b"\0")
check("ICS width, height", struct.unpack_from("<hh", ics, 0), (width, height))
check("ICS description", text_field(ics, 4, 25), description)
for c in range(1, 51):
    for r in range(1, 51):
        want = 1 if (c, r) in painted else 0
        check(f"ICS cell ({c}, {r})", ics[30 + (c - 1) * 50 + (r - 1)], want)

icn = open(f"{work}/drag1.ICN", "rb").read()
strip = (width + 1 + 7) // 8
image_size = 6 + strip * 4 * (height + 1)
check("image size of 31 x 26 pixels", image_size, 422)
check("ICN size", len(icn), 47 + image_size)
icn = icn.ljust(47 + image_size, b"\0")
check("ICN width, height", struct.unpack_from("<hh", icn, 0), (width, height))
check("ICN name", text_field(icn, 4, 12), "DRAG1.ICN")
check("ICN description", text_field(icn, 17, 25), description)
check("ICN image size", struct.unpack_from("<I", icn, 43)[0], image_size)
block = icn[47:]
check("image words", struct.unpack_from("<HH", block, 0), (width, height))
check("image trailer", block[-2:], b"\0\0")
for y in range(height + 1):
    for x in range(width + 1):
        colour = 0
        for plane in range(4):
            byte = block[4 + (y * 4 + (3 - plane)) * strip + x // 8]
            colour |= ((byte >> (7 - x % 8)) & 1) << plane
        want = 1 if (x + 1, y + 1) in painted else 0
        check(f"image pixel ({x}, {y})", colour, want)
    for plane in range(4):
        last_byte = block[4 + (y * 4 + plane) * strip + strip - 1]
        check(f"padding bits of row {y}", last_byte & ((1 << (strip * 8 - width - 1)) - 1), 0)

for error in errors[:20]:
    print(error)
sys.exit(1 if errors else 0)
EOF
echo "PASS"
