#!/usr/bin/env bash
# pixellary in a real window under a private Xvfb: a stroke along a grid row
# whose 30 pointer moves xdotool sends at once, with no pause between them,
# paints all 30 cells, at the size the window opens with (four times the
# screen on this 2800 x 2100 desktop) and again at 640 x 480. Then "q",
# "y", Enter quit with exit code 0.
# Exit code 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
#
#   PX_BIN_DIR=build/bin tests/e2e/pixellary_stroke_test.sh
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_need Xvfb xdotool import convert
px_in_xvfb -s 2800x2100x24 -- "$@"

px_program pixellary
px_work pixellary-stroke
fail() {
  echo "FAIL: $*"
  if [ -f "$work/shot.png" ]; then
    cp "$work/shot.png" "${TMPDIR:-/tmp}/pixellary_stroke_shot.png" &&
      echo "screenshot kept in ${TMPDIR:-/tmp}/pixellary_stroke_shot.png"
  fi
  exit 1
}

px_run_dir
px_start "$program"

# The 30 x 25 grid of the 640 x 480 screen: cells of 11 x 10 pixels from
# (122, 5); the drawing colour is 1, blue.
cell_x() { echo $((122 + ($1 - 1) * 11 + 5)); }
cell_y() { echo $((5 + ($1 - 1) * 10 + 5)); }

# Waits until the picture shows the COLORS panel (drawn last) at the window's
# current size.
wait_for_screen() {
  px_wait_for_picture px_editor_shown "pixellary ended" ||
    fail "the editor screen never appeared at ${win_w} x ${win_h}"
}

# stroke ROW: the button down on column 1, one xdotool run that moves over
# columns 2 to 30 back to back, the button up; then every cell is checked.
stroke() {
  local row=$1 moves=() column
  point_at "$(cell_x 1)" "$(cell_y "$row")"
  sleep 0.2
  for column in $(seq 2 30); do
    moves+=(mousemove "$((win_x + $(wx "$(cell_x "$column")")))" "$((win_y + $(wy "$(cell_y "$row")")))")
  done
  xdotool mousedown 1 "${moves[@]}" mouseup 1
  # Off the grid; then the picture once the stroke has been replayed.
  sleep 0.5
  point_at 60 300
  sleep 0.5
  import -window "$wid" "$work/shot.png" 2>/dev/null
  local missed=()
  for column in $(seq 1 30); do
    [ "$(pixel "$(cell_x "$column")" "$(cell_y "$row")")" = 0000AA ] || missed+=("$column")
  done
  [ ${#missed[@]} -eq 0 ] ||
    fail "at ${win_w} x ${win_h} the stroke along row $row missed columns ${missed[*]}"
  echo "at ${win_w} x ${win_h}: all 30 cells of row $row painted"
}

wait_for_screen
stroke 5
xdotool windowsize "$wid" 640 480
sleep 0.5
wait_for_screen
stroke 9

px_quit_editor
echo "PASS"
