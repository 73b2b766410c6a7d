#!/usr/bin/env bash
# pixellary's picture at every window size, under openbox on a 1920 x 1080
# desktop: fullscreen (F11) shows the 640 x 480 screen twice as large, centred
# in black, every screen pixel a 2 x 2 block (not 2.25 times, where grid
# cells come out 22 and 23 pixels wide); windows resized to odd sizes show a
# whole multiple, or a shrunk picture when not even one fits; at each size a
# click paints the cell under it, and the saved icon holds exactly those.
# Exit code 77 (skipped) when a tool it needs is missing.
#
#   PX_BIN_DIR=build/bin tests/e2e/pixellary_scaling_test.sh
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_need Xvfb openbox xprop xwininfo xdotool import convert python3
px_in_xvfb -w -s 1920x1080x24 -- "$@"

px_program pixellary
px_work pixellary-scaling
fail() {
  echo "FAIL: $*"
  if [ -f "$work/shot.png" ]; then
    cp "$work/shot.png" "${TMPDIR:-/tmp}/pixellary_scaling_shot.png" &&
      echo "screenshot kept in ${TMPDIR:-/tmp}/pixellary_scaling_shot.png"
  fi
  exit 1
}

px_run_dir
px_start "$program"
px_wait_for_picture px_editor_shown "pixellary ended at start" ||
  fail "the editor screen never appeared"

# The window's place on the root, as xwininfo sees it (xdotool counts a
# frame twice).
place() {
  px_window_geometry
  read -r win_x win_y <<<"$(xwininfo -id "$wid" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')"
}
# settle W H: waits until the window's inside is W x H and its picture shows.
settle() {
  for _ in $(seq 1 50); do
    place
    [ "$win_w" = "$1" ] && [ "$win_h" = "$2" ] && break
    sleep 0.1
  done
  [[ $win_w = "$1" && $win_h = "$2" ]] || fail "the window is ${win_w}x$win_h, wanted $1x$2"
  sleep 0.5
  px_wait_for_picture px_editor_shown || fail "no editor screen at $1x$2"
  place
}

# The 30 x 25 grid at (122, 5) has cells of 11 x 10 pixels.
cell_x() { echo $((122 + ($1 - 1) * 11 + 5)); }
cell_y() { echo $((5 + ($1 - 1) * 10 + 5)); }
painted=()
# paint C R WHAT: a click on cell (C, R) paints it blue.
paint() {
  point_at "$(cell_x "$1")" "$(cell_y "$2")"
  sleep 0.1
  xdotool click 1
  sleep 0.3
  point_at 60 300
  sleep 0.3
  import -window "$wid" "$work/shot.png" 2>/dev/null
  [ "$(pixel "$(cell_x "$1")" "$(cell_y "$2")")" = 0000AA ] || fail "$3: cell ($1, $2) is not painted"
  painted+=("$1,$2")
}

# Fullscreen: twice 640 x 480 at (320, 60), black around it, and the picture
# made of 2 x 2 blocks of one colour (halved and doubled, it is unchanged).
xdotool key F11
settle 1920 1080
[ "$pic_w x $pic_h at $pic_x, $pic_y" = "1280 x 960 at 320, 60" ] ||
  fail "fullscreen: picture $pic_w x $pic_h at $pic_x, $pic_y"
import -window "$wid" "$work/shot.png" 2>/dev/null
convert "$work/shot.png" -crop 1280x960+320+60 +repage "$work/picture.png"
convert "$work/picture.png" -sample 50% -sample 200% "$work/blocks.png"
[ "$(compare -metric AE "$work/picture.png" "$work/blocks.png" null: 2>&1)" = 0 ] ||
  fail "fullscreen: screen pixels are not all 2 x 2 window pixels"
for at in 0,0 319,540 1600,540 960,1079 960,30; do
  [ "$(convert "$work/shot.png" -format "%[hex:p{$at}]" info:)" = 000000 ] ||
    fail "fullscreen: window pixel ($at) around the picture is not black"
done
paint 2 2 "fullscreen"
xdotool key F11

# Odd sizes: a whole multiple where one fits, shrunk where none does.
row=4
for size in 1001x777:640 1366x700:640 1300x999:1280 500x400:500; do
  w=${size%%x*} rest=${size#*x} h=${rest%%:*} want_w=${size##*:}
  xdotool windowsize "$wid" "$w" "$h"
  settle "$w" "$h"
  [ "$pic_w" = "$want_w" ] || fail "${w}x$h: the picture is $pic_w wide, wanted $want_w"
  paint $((row + 3)) "$row" "${w}x$h"
  row=$((row + 2))
done

xdotool key s
sleep 0.3
xdotool type --delay 30 sizes
xdotool key Return
sleep 0.3
xdotool key Return
sleep 0.5
px_quit_editor
python3 - "$work/run/sizes.ICS" "${painted[@]}" <<'EOF' || fail "the saved icon is not as painted"
import sys
ics = open(sys.argv[1], "rb").read()
want = {tuple(map(int, p.split(","))) for p in sys.argv[2:]}
got = {(c, r) for c in range(1, 51) for r in range(1, 51) if ics[30 + (c - 1) * 50 + (r - 1)]}
if got != want:
    print(f"painted cells {sorted(got)}, wanted {sorted(want)}")
    sys.exit(1)
EOF
echo "PASS"
