#!/usr/bin/env bash
# Files dropped onto pixellary's window as a file manager drops them (XDND,
# by tests/support/xdnd_drop.cpp), under openbox: an ICS file from another
# folder opens and the title names it and that folder; a text file is
# refused, the title says so and standard error names it; the ICS file's
# icon is what Save then writes, beside it.
# Exit code 77 (skipped) when a tool it needs is missing.
#
#   PX_BIN_DIR=build/bin tests/e2e/pixellary_drop_test.sh
set -uo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/e2e/window_lib.sh
source "$top/tests/e2e/window_lib.sh"
px_need Xvfb openbox xprop xdotool python3
px_in_xvfb -w -s 1280x1024x24 -- "$@"

px_program pixellary
dropper=$(realpath -m "$PX_BIN_DIR/xdnd_drop")
[ -x "$dropper" ] || { echo "FAIL: no $dropper"; exit 1; }
px_work pixellary-drop
fail() {
  echo "FAIL: $*"
  exit 1
}

# art/OTHER.ICS: 12 x 9 cells, a diagonal in colour 2; notes.txt: no icon.
mkdir -p "$work/art"
python3 - "$work/art/OTHER.ICS" <<'EOF'
import sys
ics = bytearray(2530)
ics[0:4] = bytes([12, 0, 9, 0])
for i in range(1, 10):
    ics[30 + (i - 1) * 50 + (i - 1)] = 2
open(sys.argv[1], "wb").write(ics)
EOF
echo "Not an icon" >"$work/notes.txt"

px_run_dir
px_start "$program"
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
title_is PIXELLARY "at start"
sleep 0.5

"$dropper" "$wid" "$work/notes.txt" || fail "the drop of notes.txt was not taken"
title_is "PIXELLARY - not opened: notes.txt" "after notes.txt was dropped"
grep -qx "pixellary: $work/notes.txt: neither an ICS icon file nor a PNG picture; the icon is unchanged" \
  "$work/err.txt" || fail "standard error does not name notes.txt: $(cat "$work/err.txt")"

"$dropper" "$wid" "$work/art/OTHER.ICS" || fail "the drop of OTHER.ICS was not taken"
title_is "PIXELLARY - OTHER ($work/art)" "after OTHER.ICS was dropped"

# Save offers OTHER and writes beside the dropped file.
rm "$work/art/OTHER.ICS"
xdotool key s
sleep 0.3
xdotool key Return
sleep 0.3
xdotool key Return
sleep 0.5
px_quit_editor
python3 - "$work/art/OTHER.ICS" <<'EOF' || fail "Save did not write the dropped icon beside it"
import sys
ics = open(sys.argv[1], "rb").read()
assert ics[0:4] == bytes([12, 0, 9, 0]), ics[0:4]
assert all(ics[30 + (i - 1) * 51] == 2 for i in range(1, 10))
EOF
echo "PASS"
