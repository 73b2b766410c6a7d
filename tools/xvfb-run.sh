#!/usr/bin/env bash
# Runs a command against a private Xvfb server: starts Xvfb on a free display
# number (the server picks it), runs the command with DISPLAY set, stops the
# server at the end and exits with the command's exit code.
# Exit code 77 (CTest's SKIP_RETURN_CODE) when Xvfb is not installed.
#
#   tools/xvfb-run.sh [-s WxHxD] command args...
set -u

screen=1280x1024x24
if [ "${1:-}" = "-s" ]; then
  screen=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: xvfb-run.sh [-s WxHxD] command args..." >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "xvfb-run.sh: Xvfb is not installed; skipped" >&2
  exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/px-xvfb.XXXXXX") || exit 1
xvfb_pid=
cleanup() {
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
Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$dir/display" 2>"$dir/xvfb.log" &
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
env -u WAYLAND_DISPLAY DISPLAY=":$number" "$@"
exit $?
