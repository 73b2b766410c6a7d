# work and fail come from the test that sources this file, which reads code.
# shellcheck shell=bash disable=SC2154,SC2034
# Sourced by the real-window tests. Starts a program in a directory of its own
# under a private Xvfb, finds its window and maps pixels of its 640 x 480
# screen to pixels of the window, which shows the screen as its 4:3 picture
# at the largest whole multiple that fits (or shrunk), centred. Needs: top (the source tree), fail (a function that reports and
# exits); px_work sets work (the test's directory, where shot.png is taken).

# px_need TOOL...: skips the test (exit code 77) when a tool is missing.
px_need() {
  local tool
  for tool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is not installed; skipped"
      exit 77
    fi
  done
}

# px_in_xvfb OPTION... -- ARG...: runs the test again, with ARG..., under
# tools/xvfb-run.sh with OPTION..., unless it runs there already.
px_in_xvfb() {
  [ -z "${PX_IN_XVFB:-}" ] || return 0
  local options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  PX_IN_XVFB=1 exec "$top/tools/xvfb-run.sh" "${options[@]}" bash "$0" "$@"
}

# px_program NAME: sets program to the absolute path of NAME in PX_BIN_DIR;
# ends the test when there is no such program.
px_program() {
  program=$(realpath -m "${PX_BIN_DIR:?PX_BIN_DIR names the directory of $1}/$1")
  [ -x "$program" ] || { echo "FAIL: no program $program"; exit 1; }
}

# px_work NAME: sets work to a fresh directory, which goes at exit together
# with the program pid names if that still runs.
px_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/px-$1.XXXXXX")
  pid=
  trap px_cleanup EXIT
}
px_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}

# px_run_dir: makes work/run and goes there, so what the program writes is
# all there is in it.
px_run_dir() { mkdir "$work/run" && cd "$work/run" || exit 1; }

# px_start PROGRAM ARG...: starts PROGRAM in the background on the X display,
# output to work/out.txt and work/err.txt, sets pid and finds its window.
# Recovery copies go to the test's directory, never to the user's. The
# sanitizer build's leak check would turn SDL's and X11's caches, kept to the
# end of the process, into a failing exit code.
px_start() {
  unset SDL_VIDEODRIVER
  export XDG_STATE_HOME="$work/state"
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$@" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  px_find_window "$pid" "${1##*/}" "$work/err.txt"
}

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
  # The largest whole multiple of 640 x 480 that fits, else the largest 4:3
  # rectangle; centred.
  local factor=$((win_w / 640 < win_h / 480 ? win_w / 640 : win_h / 480))
  if [ "$factor" -ge 1 ]; then
    pic_w=$((640 * factor))
    pic_h=$((480 * factor))
  else
    pic_w=$win_w
    pic_h=$((win_w * 3 / 4))
    if [ "$pic_h" -gt "$win_h" ]; then
      pic_h=$win_h
      pic_w=$((win_h * 4 / 3))
    fi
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

# px_wait_for_picture SHOWN [ENDED]: measures the window and takes shot.png,
# five times a second for up to twenty seconds, until the function SHOWN
# finds what it waits for in the shot; returns 1 when it never does. With
# ENDED, fails with ENDED and the program's output should it end meanwhile.
px_wait_for_picture() {
  for _ in $(seq 1 100); do
    px_window_geometry
    import -window "$wid" "$work/shot.png" 2>/dev/null
    if [ -f "$work/shot.png" ] && "$1"; then
      return 0
    fi
    if [ -n "${2:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
      fail "$2: $(cat "$work/out.txt" "$work/err.txt")"
    fi
    sleep 0.2
  done
  return 1
}

# The editor's whole screen: the COLORS panel is drawn last, its item for
# colour 15 a white block at (582, 256) and beyond; the drawing colour swatch
# (15, 108)-(93, 126) shows colour 1, blue.
px_editor_shown() { [ "$(pixel 54 117)" = 0000AA ] && [ "$(pixel 584 260)" = FFFFFF ]; }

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

# px_wait_success NAME WHAT: as px_wait_exit for the program pid names, which
# must end with exit code 0.
px_wait_success() {
  px_wait_exit "$pid" "$1" "$2"
  pid=
  [ "$code" = 0 ] || fail "exit code $code, wanted 0: $(cat "$work/out.txt" "$work/err.txt")"
}

# px_quit_editor: "q", "y", Enter quit the editor with exit code 0.
px_quit_editor() {
  xdotool key q
  sleep 0.3
  xdotool key y
  xdotool key Return
  px_wait_success pixellary "q, y, Enter"
}
