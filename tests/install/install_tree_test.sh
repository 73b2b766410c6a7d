#!/usr/bin/env bash
# `cmake --install` into a staging directory: the tree it makes, the man
# pages rendered without warnings, and each installed program run from there
# (--version, and a short real job: an ICS file converted, a library made and
# listed, a scripted editor session saved, a PNG exported).
#
#   tests/install/install_tree_test.sh BUILD_DIR APP_ID PROGRAM...
set -euo pipefail

build=${1:?usage: install_tree_test.sh BUILD_DIR APP_ID PROGRAM...}
app_id=${2:?}
shift 2
programs=("$@")
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

work=$(mktemp -d "${TMPDIR:-/tmp}/px-install-tree.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" ||
  fail "cmake --install: $(cat "$work/install.log")"
share=$stage/usr/share

expected=(
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  share/mime/packages/pixellary.xml
  share/thumbnailers/pixellary.thumbnailer
  share/bash-completion/completions/pxvault
  share/bash-completion/completions/reglyph
  share/bash-completion/completions/pxpng
  share/doc/pixellary/copyright
  share/doc/pixellary/changelog.gz
)
for program in "${programs[@]}"; do
  expected+=("bin/$program" "share/man/man1/$program.1.gz")
done
icon_sizes=()
if [[ " ${programs[*]} " == *" pxpng "* ]]; then
  icon_sizes=(16 32 48 64 96 128 256)
  for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
  done
fi
for file in "${expected[@]}"; do
  [ -f "$stage/usr/$file" ] || fail "not installed: /usr/$file"
done
# Nothing else: no test programs, benchmarks or libraries.
extra=$(cd "$stage/usr" && find . -type f | sed 's|^\./||' | sort |
  comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "installed beyond the list: $extra"
for program in "${programs[@]}"; do
  [ -x "$stage/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done

# "W x H" of a PNG file (from its IHDR chunk), or "no PNG".
png_size() {
  if [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    echo "no PNG"
    return
  fi
  local ihdr
  read -r -a ihdr < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3])) x" \
    "$(((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7]))"
}

for size in "${icon_sizes[@]}"; do
  png=$share/icons/hicolor/${size}x$size/apps/$app_id.png
  [ "$(png_size "$png")" = "$size x $size" ] || fail "$png is $(png_size "$png")"
done

# Man pages: rendered by man without a warning, each naming its program.
for program in "${programs[@]}"; do
  page=$share/man/man1/$program.1.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page.txt") ||
    fail "man -l $program.1.gz failed: $warnings"
  [ -z "$warnings" ] || fail "man warns about $program.1: $warnings"
  for section in NAME SYNOPSIS OPTIONS 'EXIT STATUS' FILES EXAMPLES; do
    grep -qx "$section" "$work/page.txt" || fail "$program.1 has no $section section"
  done
  grep -q "^ *$program - " "$work/page.txt" || fail "$program.1 does not name $program"
  grep -q "Pixellary $version" "$work/page.txt" || fail "$program.1 does not give version $version"
done

# The installed programs, run from the staged bin directory with no display.
export PATH="$stage/usr/bin:$PATH" SDL_VIDEODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
for program in "${programs[@]}"; do
  [ "$(command -v "$program")" = "$stage/usr/bin/$program" ] || fail "$program not found on PATH"
  out=$("$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version said: $out"
done

mkdir "$work/job"
cd "$work/job"
# The editor's recovery copies go to the test's directory, never to the user's.
export XDG_STATE_HOME="$work/state"
cp "$top/data/icons/APP16.ICS" .
reglyph APP16.ICS >reglyph.out || fail "reglyph APP16.ICS: exit $? $(cat reglyph.out)"
[ -f APP16.ICN ] || fail "reglyph wrote no APP16.ICN"
pxvault -a icons app16 >/dev/null || fail "pxvault -a: exit $?"
pxvault -l icons | tr -d '\r' >listing.txt || fail "pxvault -l: exit $?"
grep -q '^APP16.ICN  *[0-9]* bytes    Pixellary$' listing.txt || fail "listing: $(cat listing.txt)"
grep -q '^1 Icon(s) using ' listing.txt || fail "listing: $(cat listing.txt)"
printf '%s\n' 'click 200 40' 'key s' 'type DOT' 'key enter' 'type One dot' 'key enter' \
  'key q' 'key y' 'key enter' >dot.play
pixellary-play dot.play || fail "pixellary-play: exit $?"
[ "$(stat -c %s DOT.ICS)" = 2530 ] || fail "pixellary-play saved no DOT.ICS"
# The editor alone and as the desktop entry starts it, with the icon's full
# path: without a display both end for want of a mouse.
for args in "" "$work/job/APP16.ICS"; do
  set +e
  (cd / && pixellary ${args:+"$args"}) >editor.out 2>&1
  code=$?
  set -e
  if [ "$code" != 1 ] || ! grep -q "requires a mouse" editor.out || grep -q Usage editor.out; then
    fail "pixellary $args without a display: exit $code, $(cat editor.out)"
  fi
done
if [[ " ${programs[*]} " == *" pxpng "* ]]; then
  pxpng export --scale=2 APP16.ICS || fail "pxpng export: exit $?"
  [ "$(png_size APP16.png)" = "32 x 32" ] || fail "pxpng export --scale=2: $(png_size APP16.png)"
fi
echo "installed: ${#expected[@]} files; every program ran from PATH"
