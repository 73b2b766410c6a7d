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

for tool in Xvfb openbox xprop xdotool wmctrl import convert python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed; skipped"
    exit 77
  fi
done
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${PX_IN_XVFB:-}" ]; then
  PX_IN_XVFB=1 exec "$top/tools/xvfb-run.sh" -s 1280x1024x24 -w bash "${BASH_SOURCE[0]}" "$@"
fi

pixellary=$(realpath -m "${PX_BIN_DIR:?PX_BIN_DIR names the directory of pixellary}/pixellary")
[ -x "$pixellary" ] || { echo "FAIL: no program $pixellary"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/px-pixellary-close.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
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
mkdir "$work/run" && cd "$work/run" || exit 1
python3 -c 'import sys; sys.stdout.buffer.write(bytes([30, 0, 25, 0]) + bytes(2526))' >DISK.ICS
unset SDL_VIDEODRIVER
export XDG_STATE_HOME="$work/state"
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  "$pixellary" "$work/run/DISK.ICS" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!

# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_find_window "$pid" pixellary "$work/err.txt"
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
shown=
for _ in $(seq 1 100); do
  px_window_geometry
  import -window "$wid" "$work/shot.png" 2>/dev/null
  if [ -f "$work/shot.png" ] && [ "$(pixel 584 260)" = FFFFFF ]; then
    shown=1
    break
  fi
  sleep 0.2
done
[ -n "$shown" ] || fail "the editor screen never appeared"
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
px_wait_exit "$pid" pixellary "the close request, y, Enter"
pid=
[ "$code" = 0 ] || fail "exit code $code, wanted 0: $(cat "$work/out.txt" "$work/err.txt")"
[ "$(copies)" = 0 ] || fail "a recovery copy is left after Quit"
[ ! -s "$work/err.txt" ] || fail "unexpected messages: $(cat "$work/err.txt")"
echo "PASS"
