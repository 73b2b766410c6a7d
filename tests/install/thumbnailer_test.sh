#!/usr/bin/env bash
# The installed thumbnailer run as a file manager runs it: its Exec line with
# %s, %i and %o replaced by a size, an input and an output. Each kind of file
# gives a PNG of the expected size (an icon enlarged by the largest whole
# number within the size; a library a sheet of its first members); a broken
# file gives no output and a non-zero exit code.
#
#   tests/install/thumbnailer_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: thumbnailer_test.sh BUILD_DIR}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
command -v identify >/dev/null 2>&1 || {
  echo "identify (ImageMagick) is not installed; skipped"
  exit 77
}
work=$(mktemp -d "${TMPDIR:-/tmp}/px-thumbnailer.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
entry=$stage/usr/share/thumbnailers/pixellary.thumbnailer
[ -f "$entry" ] || fail "no thumbnailer installed"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
mime_types=$(sed -n 's/^MimeType=//p' "$entry")
for type in image/x-pixellary-ics image/x-pixellary-icn application/x-pixellary-library; do
  [[ $mime_types == *"$type;"* ]] || fail "the thumbnailer does not take $type"
done

files=$work/files
mkdir "$files"
cp "$top/data/icons/APP16.ICS" "$top/data/icons/APP48.ICS" "$files/"
# An ICN file: 2 x 2 pixels, the name APP2.ICN (length byte 8), the
# description "Dot", image size 10, then the image block.
icn() {
  printf '\002\000\002\000\010APP2.ICN\000\000\000\000'
  printf '\003Dot'
  head -c 22 /dev/zero
  printf '\012\000\000\000'
  printf '\001\000\001\000\377\000\377\000\000\000'
}
icn >"$files/APP2.ICN"
# Libraries: length byte 10, "TILE VLT 1", the member count, the members.
library() {
  # shellcheck disable=SC2059 # the count is an octal escape
  printf '\012TILE VLT 1'"$(printf '\\%03o' "$1")"'\000'
  for _ in $(seq 1 "$1"); do icn; done
}
library 2 >"$files/TWO.LIB"
library 12 >"$files/MANY.LIB"
head -c 100 "$files/APP16.ICS" >"$files/SHORT.ICS"
head -c 60 "$files/TWO.LIB" >"$files/CUT.LIB"
printf 'BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n' >"$files/meeting.ics"
mkdir "$files/folder.ICS"

# run SIZE INPUT OUTPUT: the Exec line as a file manager runs it.
run() {
  local words=() word
  read -ra words <<<"$exec_line"
  local argv=()
  for word in "${words[@]}"; do
    word=${word//%s/$1}
    word=${word//%i/$2}
    word=${word//%o/$3}
    argv+=("$word")
  done
  PATH="$stage/usr/bin:$PATH" ASAN_OPTIONS=detect_leaks=0 "${argv[@]}"
}

# A 16 x 16 icon 8 times within 128, 48 x 48 twice within 128 and once
# within 64, a 2 x 2 block (its 2 x 2 pixels) as far as 32 times go; a
# library of two: one row of two cells, 4 pixels around each, 29 times
# (4 + 2 x (2 x 29 + 4) = 128); of twelve: nine in three rows, 18 times.
while read -r size name want; do
  out="$work/out dir/$name.png"
  mkdir -p "$work/out dir"
  rm -f "$out"
  run "$size" "$files/$name" "$out" || fail "$name at $size: exit code $?"
  got=$(identify -format '%wx%h' "$out") || fail "$name at $size: no PNG written"
  [ "$got" = "$want" ] || fail "$name at $size: a ${got} thumbnail, wanted $want"
done <<'EOF'
128 APP16.ICS 128x128
128 APP48.ICS 96x96
64 APP48.ICS 48x48
256 APP2.ICN 64x64
128 TWO.LIB 128x66
128 MANY.LIB 124x124
EOF

for name in SHORT.ICS CUT.LIB meeting.ics folder.ICS NONE.ICS; do
  out=$work/$name.png
  if run 128 "$files/$name" "$out" 2>"$work/err.txt"; then
    fail "$name: exit code 0 for a broken file"
  fi
  [ ! -e "$out" ] || fail "$name: a thumbnail was written for a broken file"
  grep -q "^pxpng: " "$work/err.txt" || fail "$name: no reason on standard error"
done
echo "thumbnails of every kind of file as expected; broken files give none"
