#!/usr/bin/env bash
# Run by desktop_test.sh on a display with a window manager: xdg-open FILE
# must start the editor, whose window's title is TITLE and whose class
# (WM_CLASS) is CLASS twice; the editor is then ended.
#
#   tests/install/open_by_name.sh FILE TITLE CLASS
set -uo pipefail
file=$1 title=$2 class=$3
command -v xdotool >/dev/null && command -v xprop >/dev/null || exit 77

xdg-open "$file" >/dev/null 2>&1 &
opener=$!
wid=$(timeout 20 xdotool search --sync --name "^PIXELLARY" 2>/dev/null | head -n 1)
if [ -z "$wid" ]; then
  echo "no window of the editor appeared"
  kill "$opener" 2>/dev/null
  exit 1
fi
# The title names the icon once it is open, which may come after the window.
shown=$(xdotool getwindowname "$wid")
for _ in $(seq 100); do
  [ "$shown" = "$title" ] && break
  sleep 0.2
  shown=$(xdotool getwindowname "$wid")
done
wm_class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
editor=$(xdotool getwindowpid "$wid")
kill "$editor" 2>/dev/null
wait "$opener" 2>/dev/null
echo "xdg-open: '$shown', class $wm_class"
if [ "$shown" != "$title" ]; then
  echo "the window's title is '$shown', not '$title'"
  exit 1
fi
if [ "$wm_class" != "\"$class\", \"$class\"" ]; then
  echo "the window's class is $wm_class, not $class"
  exit 1
fi
