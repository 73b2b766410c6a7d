#!/usr/bin/env bash
# What a desktop reads from the installed tree: the desktop entry, the
# AppStream metainfo and the MIME types pass their validators; with the MIME
# database of the staging directory (beside the system's own types, so that
# *.ics calendars compete) files are known by their contents and their names,
# by GIO and by the tools that look at names only (File::MimeInfo's mimetype,
# xdg-mime outside GNOME and KDE), a lower-case calendar stays a calendar, and
# the editor is registered for ICS files; under openbox, xdg-open opens an
# icon the editor saved in the editor, whose window has the entry's class.
#
#   tests/install/desktop_test.sh BUILD_DIR APP_ID
set -euo pipefail

build=${1:?usage: desktop_test.sh BUILD_DIR APP_ID}
app_id=${2:?}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for tool in desktop-file-validate update-desktop-database appstreamcli xmllint \
  update-mime-database xdg-mime gio; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed; skipped"
    exit 77
  fi
done
system_types=/usr/share/mime/packages/freedesktop.org.xml
[ -f "$system_types" ] || {
  echo "$system_types is missing (shared-mime-info); skipped"
  exit 77
}

work=$(mktemp -d "${TMPDIR:-/tmp}/px-desktop.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
share=$stage/usr/share
desktop=$share/applications/$app_id.desktop

desktop-file-validate "$desktop" || fail "desktop-file-validate $app_id.desktop"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli validate $app_id.metainfo.xml"
xmllint --noout "$share/mime/packages/pixellary.xml" || fail "xmllint pixellary.xml"
grep -qx 'Exec=pixellary %f' "$desktop" || fail "the entry does not pass the file to pixellary"
grep -qx "StartupWMClass=$app_id" "$desktop" || fail "the entry's StartupWMClass is not $app_id"
grep -qx 'Exec=pixellary --recover' "$desktop" || fail "the entry has no action that recovers"

# GIO's view (what the GNOME file manager shows), through xdg-mime; only the
# staging tree and the system's own types.
export XDG_DATA_DIRS=$share XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config \
  XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local
cp "$system_types" "$share/mime/packages/"
update-mime-database "$share/mime" || fail "update-mime-database"
update-desktop-database "$share/applications" || fail "update-desktop-database"


samples=$work/samples
mkdir "$samples"
cp "$top/data/icons/APP16.ICS" "$samples/APP16.ICS"
cp "$top/data/icons/APP48.ICS" "$samples/source"
# An ICN file: width and height 2, the name APP2.ICN (length byte 8), the
# description "Dot" (capacity 25), image size 10, then the image block.
{
  printf '\002\000\002\000\010APP2.ICN\000\000\000\000'
  printf '\003Dot'
  head -c 22 /dev/zero
  printf '\012\000\000\000'
  printf '\001\000\001\000\377\000\377\000\000\000'
} >"$samples/APP2.ICN"
cp "$samples/APP2.ICN" "$samples/image"
# A library of that one member: length byte 10, "TILE VLT 1", count 1.
{
  printf '\012TILE VLT 1\001\000'
  cat "$samples/APP2.ICN"
} >"$samples/ICONS.LIB"
cp "$samples/ICONS.LIB" "$samples/library"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n' >"$samples/meeting.ics"

while read -r name type; do
  got=$(xdg-mime query filetype "$samples/$name") || fail "xdg-mime query filetype $name"
  [ "$got" = "$type" ] || fail "$name is taken for $got, not $type"
done <<'EOF'
APP16.ICS image/x-pixellary-ics
source image/x-pixellary-ics
APP2.ICN image/x-pixellary-icn
image image/x-pixellary-icn
ICONS.LIB application/x-pixellary-library
library application/x-pixellary-library
meeting.ics text/calendar
EOF

# By name only, as File::MimeInfo's mimetype and xdg-mime on a desktop it does
# not know (it asks mimetype) see them, and by GIO: the suite's upper-case
# names are its own, a lower-case calendar stays one. disk.ICS is saved by
# the editor itself.
printf '%s\n' 'click 200 40' 'key s' 'type disk' 'key enter' 'type A disk' 'key enter' \
  'key q' 'type y' 'key enter' >"$work/save.txt"
(cd "$samples" && XDG_STATE_HOME=$work/state ASAN_OPTIONS=detect_leaks=0 \
  "$stage/usr/bin/pixellary-play" "$work/save.txt") || fail "pixellary-play did not save disk.ICS"
if command -v mimetype >/dev/null 2>&1; then
  while read -r name type; do
    for tool in mimetype xdg-mime gio; do
      case $tool in
        mimetype) got=$(mimetype --brief "$samples/$name") ;;
        xdg-mime) got=$(env -u XDG_CURRENT_DESKTOP xdg-mime query filetype "$samples/$name") ;;
        gio)
          got=$(gio info -a standard::content-type "$samples/$name" |
            sed -n 's/^ *standard::content-type: //p')
          ;;
      esac
      [ "$got" = "$type" ] || fail "$tool takes $name for '$got', not $type"
    done
  done <<'EOF'
disk.ICS image/x-pixellary-ics
APP16.ICS image/x-pixellary-ics
APP2.ICN image/x-pixellary-icn
ICONS.LIB application/x-pixellary-library
meeting.ics text/calendar
EOF
else
  echo "mimetype (libfile-mimeinfo-perl) is not installed; the name-only checks skipped"
fi

PATH="$stage/usr/bin:$PATH" gio mime image/x-pixellary-ics >"$work/handlers.txt" 2>&1 || fail "gio mime: $(cat "$work/handlers.txt")"
grep -q "$app_id.desktop" "$work/handlers.txt" ||
  fail "the editor is not registered for ICS files: $(cat "$work/handlers.txt")"

# xdg-open in a session it knows nothing of (openbox alone): the editor opens
# disk.ICS, in a window of the desktop entry's class whose title names the
# folder Save now writes into.
if command -v mimetype >/dev/null 2>&1; then
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
  opened=0
  XDG_STATE_HOME=$work/state PATH="$stage/usr/bin:$PATH" ASAN_OPTIONS=detect_leaks=0 \
    "$top/tools/xvfb-run.sh" -w bash "$top/tests/install/open_by_name.sh" "$samples/disk.ICS" \
    "PIXELLARY - DISK ($samples)" "$app_id" || opened=$?
  case $opened in
    0) ;;
    77) echo "no Xvfb, openbox or xdotool; xdg-open not tried" ;;
    *) fail "xdg-open did not open disk.ICS in the editor" ;;
  esac
fi
echo "desktop entry, metainfo and MIME types valid; sample files known"
