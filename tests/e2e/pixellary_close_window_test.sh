#!/usr/bin/env bash
# pixellary in a real window under a private Xvfb with the openbox window
# manager: started with an icon file, the title names it; a painted cell adds
# "*" and a recovery copy; Save takes both away; the window manager's close
# (wmctrl -c, as the close button) asks "Are you sure (Y/N)? " instead of
# ending, and "y", Enter end with exit code 0 and no copy left.
# Exit code 77 (skipped) when a tool it needs is missing.
#
#   PX_BIN_DIR=build/bin tests/e2e/pixellary_close_window_test.sh
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_need Xvfb openbox xprop xdotool wmctrl import convert python3
px_in_xvfb -s 1280x1024x24 -w -- "$@"

px_program pixellary
px_work pixellary-close
fail() {
  echo "FAIL: $*"
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    import -window root "$work/fail.png" 2>/dev/null &&
      cp "$work/fail.png" "${TMPDIR:-/tmp}/pixellary_close_fail.png" &&
      echo "screenshot kept in ${TMPDIR:-/tmp}/pixellary_close_fail.png"
  fi
  exit 1
}

# DISK.ICS: 30 x 25 cells, all background, no description.
px_run_dir
python3 -c 'import sys; sys.stdout.buffer.write(bytes([30, 0, 25, 0]) + bytes(2526))' >DISK.ICS
px_start "$program" "$work/run/DISK.ICS"
xdotool windowactivate "$wid" 2>/dev/null

# title_is TEXT WHAT: waits up to five seconds for the window's title.
title_is() {
  local title=
  for _ in $(seq 1 50); do
    title=$(xdotool getwindowname "$wid" 2>/dev/null)
    [ "$title" = "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "pixellary ended ($2): $(cat "$work/err.txt")"
    sleep 0.1
  done
  fail "title \"$title\" $2, wanted \"$1\""
}
copies() { find "$work/state" -name 'unsaved-*.ICS' 2>/dev/null | wc -l; }
# copies_are N WHAT: waits up to five seconds for N recovery copies.
copies_are() {
  for _ in $(seq 1 50); do
    [ "$(copies)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$(copies) recovery copies $2, wanted $1"
}
# The mean brightness of the prompt line, (1, 467) to (200, 479) of the screen.
prompt_line() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  local x1 y1 x2 y2
  x1=$(wx 1) y1=$(wy 467) x2=$(wx 200) y2=$(wy 479)
  convert "$work/shot.png" -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage \
    -format "%[fx:mean]" info:
}

title_is "PIXELLARY - DISK" "at start with DISK.ICS"
# Wait for the whole screen (the COLORS panel is drawn last), the window
# placed and sized by the window manager.
colors_shown() { [ "$(pixel 584 260)" = FFFFFF ]; }
px_wait_for_picture colors_shown || fail "the editor screen never appeared"
sleep 0.5
px_window_geometry

# A point on the 30 x 25 grid (cells 11 x 10 from (122, 5)).
point_at 182 50
sleep 0.2
xdotool click 1
title_is "PIXELLARY - DISK*" "after a painted cell"
copies_are 1 "after a painted cell"

# Save: the prompt offers the name DISK; then an empty description.
point_at 60 300
xdotool key s
sleep 0.3
xdotool key Return
sleep 0.3
xdotool key Return
title_is "PIXELLARY - DISK" "after Save"
copies_are 0 "after Save"
painted=$(python3 -c 'import sys; print(sum(1 for b in open(sys.argv[1], "rb").read()[30:] if b))' DISK.ICS)
[ "$painted" = 1 ] || fail "$painted cells painted in DISK.ICS, wanted the one cell"

point_at 300 150
sleep 0.2
xdotool click 1
title_is "PIXELLARY - DISK*" "after a second cell"
point_at 60 300
sleep 0.3
[ "$(prompt_line)" = 0 ] || fail "the prompt line is not empty before the close"

wmctrl -ic "$wid" || fail "wmctrl could not ask the window to close"
asked=
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || fail "pixellary ended at the close request without asking"
  [ "$(prompt_line)" != 0 ] && asked=1 && break
  sleep 0.1
done
[ -n "$asked" ] || fail "no question on the prompt line after the close request"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "pixellary ended while asking"

xdotool key y
xdotool key Return
px_wait_success pixellary "the close request, y, Enter"
[ "$(copies)" = 0 ] || fail "a recovery copy is left after Quit"
[ ! -s "$work/err.txt" ] || fail "unexpected messages: $(cat "$work/err.txt")"
echo "PASS"
