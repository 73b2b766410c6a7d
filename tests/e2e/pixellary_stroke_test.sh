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

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed; skipped"
    exit 77
  fi
done
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${PX_IN_XVFB:-}" ]; then
  PX_IN_XVFB=1 exec "$top/tools/xvfb-run.sh" -s 2800x2100x24 bash "${BASH_SOURCE[0]}" "$@"
fi

pixellary=$(realpath -m "${PX_BIN_DIR:?PX_BIN_DIR names the directory of pixellary}/pixellary")
[ -x "$pixellary" ] || { echo "FAIL: no program $pixellary"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/px-pixellary-stroke.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/shot.png" ]; then
    cp "$work/shot.png" "${TMPDIR:-/tmp}/pixellary_stroke_shot.png" &&
      echo "screenshot kept in ${TMPDIR:-/tmp}/pixellary_stroke_shot.png"
  fi
  exit 1
}

mkdir "$work/run" && cd "$work/run" || exit 1
unset SDL_VIDEODRIVER
# Recovery copies go to the test's directory, never to the user's.
export XDG_STATE_HOME="$work/state"
# The sanitizer build's leak check would turn SDL's and X11's caches, kept to
# the end of the process, into a failing exit code.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  "$pixellary" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!

# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_find_window "$pid" pixellary "$work/err.txt"

# The 30 x 25 grid of the 640 x 480 screen: cells of 11 x 10 pixels from
# (122, 5); the drawing colour is 1, blue.
cell_x() { echo $((122 + ($1 - 1) * 11 + 5)); }
cell_y() { echo $((5 + ($1 - 1) * 10 + 5)); }

# Waits until the picture shows the COLORS panel (drawn last) at the window's
# current size.
wait_for_screen() {
  px_window_geometry
  for _ in $(seq 1 100); do
    import -window "$wid" "$work/shot.png" 2>/dev/null
    if [ -f "$work/shot.png" ] && [ "$(pixel 54 117)" = 0000AA ] &&
      [ "$(pixel 584 260)" = FFFFFF ]; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "pixellary ended: $(cat "$work/out.txt" "$work/err.txt")"
    sleep 0.2
  done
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

xdotool key q
sleep 0.3
xdotool key y
xdotool key Return
px_wait_exit "$pid" pixellary "q, y, Enter"
pid=
[ "$code" = 0 ] || fail "exit code $code, wanted 0: $(cat "$work/out.txt" "$work/err.txt")"
echo "PASS"
