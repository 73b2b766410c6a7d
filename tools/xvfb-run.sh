#!/usr/bin/env bash
# Runs a command against a private Xvfb server: starts Xvfb on a free display
# number (the server picks it), runs the command with DISPLAY set, stops the
# server at the end and exits with the command's exit code.
# With -w the openbox window manager runs on it too (frames, title bars, the
# usable area), and the command starts once openbox manages the screen.
# Exit code 77 (CTest's SKIP_RETURN_CODE) when Xvfb (or, with -w, openbox or
# xprop) is not installed.
#
#   tools/xvfb-run.sh [-s WxHxD] [-w] command args...
set -u

screen=1280x1024x24
manager=
while [ $# -gt 0 ]; do
  case $1 in
    -s) screen=$2; shift 2 ;;
    -w) manager=1; shift ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: xvfb-run.sh [-s WxHxD] [-w] command args..." >&2
  exit 2
fi
for tool in Xvfb ${manager:+openbox xprop}; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "xvfb-run.sh: $tool is not installed; skipped" >&2
    exit 77
  fi
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/px-xvfb.XXXXXX") || exit 1
xvfb_pid=
wm_pid=
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# -displayfd: Xvfb chooses a free display number and writes it once it
# accepts connections.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "xvfb-run.sh: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    xvfb_pid=
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "xvfb-run.sh: Xvfb did not report a display" >&2
  exit 1
fi

number=$(tr -d '[:space:]' <"$dir/display")
if [ -n "$manager" ]; then
  # Its own empty configuration folder, so the user's settings play no part.
  # On a busy machine openbox may fail to reach a server that has just come
  # up; it is started again, up to three times.
  for attempt in 1 2 3; do
    env -u WAYLAND_DISPLAY DISPLAY=":$number" XDG_CONFIG_HOME="$dir/config" \
      openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    wm_pid=$!
    # A window manager announces itself on the root window once it runs.
    for _ in $(seq 1 100); do
      DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$wm_pid" 2>/dev/null; then
      break
    fi
    wait "$wm_pid" 2>/dev/null
    wm_pid=
    if [ "$attempt" -eq 3 ]; then
      echo "xvfb-run.sh: openbox did not start:" >&2
      cat "$dir/openbox.log" >&2
      exit 1
    fi
    sleep 0.5
  done
fi
env -u WAYLAND_DISPLAY DISPLAY=":$number" "$@"
exit $?
