#!/usr/bin/env bash
# pixellary's window on a 1280 x 720 desktop run by a window manager
# (openbox, under a private Xvfb): the whole window, title bar and frame
# included, stands on the screen; Alt+Enter fills the screen and brings the
# window back; F11 does the same; the emulated arrow shows while the host
# pointer is over the window and goes when it leaves.
# Exit code 77 (skipped) when Xvfb, openbox, xdotool, xprop, xwininfo or
# ImageMagick is missing.
#
#   PX_BIN_DIR=build/bin tests/e2e/pixellary_desktop_test.sh
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_need Xvfb openbox xdotool xprop xwininfo import convert
px_in_xvfb -w -s 1280x720x24 -- "$@"

px_program pixellary
px_work pixellary-desktop
fail() {
  echo "FAIL: $*"
  import -window root "$work/fail.png" 2>/dev/null &&
    cp "$work/fail.png" "${TMPDIR:-/tmp}/pixellary_desktop_fail.png" &&
    echo "screenshot kept in ${TMPDIR:-/tmp}/pixellary_desktop_fail.png"
  exit 1
}

px_run_dir
px_start "$program"

# The inside of the window on the root (x y w h), and the frame around it
# (left right top bottom) as the window manager gives it.
inside() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
frame() { xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ','; }

# The window takes its size once the frame is known: wait until it stays put.
last=
for _ in $(seq 1 40); do
  sleep 0.1
  now="$(inside) / $(frame)"
  [ "$now" = "$last" ] && [ -n "$(frame)" ] && break
  last=$now
done
read -r x y w h <<<"$(inside)"
read -r left right above below <<<"$(frame)"
[[ -n ${above:-} && $above -gt 0 ]] || fail "the window has no title bar: frame '$(frame)'"
[[ $w = 640 && $h = 480 ]] || fail "the window is ${w}x$h, wanted 640x480 (one picture)"
[[ $((x - left)) -ge 0 && $((y - above)) -ge 0 &&
  $((x + w + right)) -le 1280 && $((y + h + below)) -le 720 ]] ||
  fail "the window ($w x $h at $x, $y, frame $left $right $above $below) is not all on the screen"

# Alt+Enter and F11 fill the screen and bring the window back.
for key in alt+Return F11; do
  xdotool windowfocus "$wid" 2>/dev/null
  xdotool key "$key"
  sleep 0.6
  [ "$(inside)" = "0 0 1280 720" ] || fail "$key: the window is at $(inside), not filling the screen"
  xdotool key "$key"
  sleep 0.6
  [ "$(inside)" = "$x $y $w $h" ] || fail "$key again: the window is at $(inside), wanted $x $y $w $h"
done

# The arrow: rows 1 to 8 of the driver's arrow are white inside a black
# outline, so with its tip at screen pixel (X, Y), pixel (X + 3, Y + 6) is
# white. It shows while the host pointer is over the window and goes once the
# pointer leaves it, here across the left edge at y = 100 (where a window that
# kept the arrow would have it at (0, 100)).
px_window_geometry
# xdotool counts the frame twice in the place of a framed window.
read -r win_x win_y _ _ <<<"$(inside)"
arrow_pixels() {
  sleep 0.4
  import -window "$wid" "$work/shot.png" 2>/dev/null
  echo "$(pixel 303 106) $(pixel 3 106)"
}
point_at 500 400
elsewhere=$(arrow_pixels)
point_at 300 100
over=$(arrow_pixels)
xdotool mousemove $((win_x - 100)) $((win_y + $(wy 100)))
left_it=$(arrow_pixels)
[ "${over% *}" = FFFFFF ] || fail "no arrow under the host pointer: ${over% *}"
[ "$left_it" = "$elsewhere" ] ||
  fail "an arrow shows after the pointer left the window: $left_it, wanted $elsewhere"

kill "$pid" 2>/dev/null
pid=
echo "PASS"
