#!/usr/bin/env bash
# The application icon's ICS files are what their pixellary-play scripts
# paint: each script replayed in an empty directory saves the same bytes, an
# icon of the size its name gives.
#
#   tests/install/icon_art_test.sh PIXELLARY_PLAY
set -euo pipefail

play=${1:?usage: icon_art_test.sh PIXELLARY_PLAY}
icons=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data/icons" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/px-icon-art.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The editor's recovery copies go here, never to the user's state directory.
export XDG_STATE_HOME="$work/state"

for size in 16 32 48; do
  mkdir "$work/$size"
  (cd "$work/$size" && "$play" "$icons/app$size.play" >/dev/null) ||
    { echo "FAIL: app$size.play did not play to its end"; exit 1; }
  read -r width height < <(od -An -tu2 -N4 "$icons/APP$size.ICS")
  [ "$width x $height" = "$size x $size" ] ||
    { echo "FAIL: APP$size.ICS is $width x $height cells"; exit 1; }
  cmp "$work/$size/APP$size.ICS" "$icons/APP$size.ICS" ||
    { echo "FAIL: app$size.play no longer paints APP$size.ICS"; exit 1; }
done
echo "APP16.ICS, APP32.ICS and APP48.ICS are what their scripts paint"
