# work and fail come from the test that sources this file, which reads code.
# shellcheck shell=bash disable=SC2154,SC2034
# Sourced by the real-window tests. Finds a program's window and maps pixels of
# its 640 x 480 screen to pixels of the window, which shows the screen as its
# 4:3 picture, centred. Needs: fail (a function that reports and exits) and
# work (the test's directory, where shot.png is taken).

# px_find_window PID NAME STDERR_FILE: sets wid and gives the window the keyboard.
px_find_window() {
  wid=$(timeout 20 xdotool search --sync --pid "$1" 2>/dev/null | head -n 1)
  [ -n "$wid" ] || fail "no window of $2 appeared ($(cat "$3"))"
  xdotool windowfocus "$wid" 2>/dev/null
}

# Sets win_x, win_y (the window's place on the root; with no window manager
# it stands where it asked to) and the picture's rectangle in the window.
px_window_geometry() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$wid")
  win_x=$(sed -n 's/^X=//p' <<<"$geometry")
  win_y=$(sed -n 's/^Y=//p' <<<"$geometry")
  win_w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  win_h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  pic_w=$win_w
  pic_h=$((win_w * 3 / 4))
  if [ "$pic_h" -gt "$win_h" ]; then
    pic_h=$win_h
    pic_w=$((win_h * 4 / 3))
  fi
  pic_x=$(((win_w - pic_w) / 2))
  pic_y=$(((win_h - pic_h) / 2))
}

# The window pixel at the centre of screen pixel x (wx) or y (wy).
wx() { echo $((pic_x + (2 * $1 + 1) * pic_w / 1280)); }
wy() { echo $((pic_y + (2 * $1 + 1) * pic_h / 960)); }
# The colour of screen pixel (x, y) in the window's screenshot, as RRGGBB.
pixel() { convert "$work/shot.png" -format "%[hex:p{$(wx "$1"),$(wy "$2")}]" info:; }
# Moves the pointer over screen pixel (x, y).
point_at() { xdotool mousemove "$((win_x + $(wx "$1")))" "$((win_y + $(wy "$2")))"; }

# px_wait_exit PID NAME WHAT: waits up to ten seconds for the program to end
# after WHAT, and sets code to its exit code.
px_wait_exit() {
  for _ in $(seq 1 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then fail "$2 did not end after $3"; fi
  wait "$1"
  code=$?
}
