#!/usr/bin/env bash
# Whole-process comparison: reglyph converting 500 ICS files (30 x 25 icons)
# against ImageMagick's mogrify converting 500 equivalent 30 x 25 PPM images
# (the same cells in the same colours) to PNG in one run. Prints both times
# and how many times faster reglyph was (the target is at least 10).
#
#   bench/reglyph_vs_magick.sh [REGLYPH]
#
# REGLYPH defaults to $PX_BIN_DIR/reglyph, else build/bin/reglyph (the
# release build of ./run). reglyph runs with no display, so it converts and
# ends without waiting for a key.
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
reglyph=${1:-${PX_BIN_DIR:+$PX_BIN_DIR/reglyph}}
reglyph=${reglyph:-$top/build/bin/reglyph}
files=500
rounds=5

reglyph=$(realpath "$reglyph" 2>/dev/null || echo "$reglyph")
[ -x "$reglyph" ] || { echo "reglyph not found at $reglyph (build it, or name it)" >&2; exit 1; }
command -v mogrify >/dev/null || { echo "mogrify (ImageMagick) is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/ics" "$work/ppm"

# The icon: cell (c, r) holds colour (3c + 5r) mod 16.
# The EGA/VGA default palette, as the screen shows the colours.
palette=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
         555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)
declare -a octal
for i in $(seq 0 255); do printf -v 'octal[i]' '\\%03o' "$i"; done

# ICS: width 30, height 25 (int16 LE), description "Bench icon" (length byte,
# 25 characters), then 50 x 50 cells column by column.
cells=""
for ((c = 1; c <= 50; c++)); do
  for ((r = 1; r <= 50; r++)); do cells+=${octal[(3 * c + 5 * r) % 16]}; done
done
{
  printf '\036\000\031\000\012Bench icon'
  head -c 15 /dev/zero
  printf "$cells"
} >"$work/icon.ics"

# PPM (P6): the 30 x 25 pixels those cells show, row by row.
pixels=""
for ((r = 1; r <= 25; r++)); do
  for ((c = 1; c <= 30; c++)); do
    rgb=${palette[(3 * c + 5 * r) % 16]}
    pixels+=${octal[16#${rgb:0:2}]}${octal[16#${rgb:2:2}]}${octal[16#${rgb:4:2}]}
  done
done
{
  printf 'P6\n30 25\n255\n'
  printf "$pixels"
} >"$work/icon.ppm"

[ "$(stat -c %s "$work/icon.ics")" = 2530 ] || { echo "bad ICS fixture" >&2; exit 1; }

for i in $(seq -w 1 $files); do
  cp "$work/icon.ics" "$work/ics/I$i.ICS"
  cp "$work/icon.ppm" "$work/ppm/i$i.ppm"
done

now_ns() { date +%s%N; }

# Best of the rounds for each, in nanoseconds.
best_reglyph=""
best_magick=""
for _ in $(seq 1 $rounds); do
  rm -f "$work"/ics/*.ICN "$work"/ppm/*.png
  start=$(now_ns)
  (cd "$work/ics" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$reglyph" '*.ICS' >/dev/null)
  t=$(( $(now_ns) - start ))
  if [ -z "$best_reglyph" ] || [ "$t" -lt "$best_reglyph" ]; then best_reglyph=$t; fi

  start=$(now_ns)
  (cd "$work/ppm" && mogrify -format png ./*.ppm)
  t=$(( $(now_ns) - start ))
  if [ -z "$best_magick" ] || [ "$t" -lt "$best_magick" ]; then best_magick=$t; fi
done

icn_count=$(find "$work/ics" -name '*.ICN' | wc -l)
png_count=$(find "$work/ppm" -name '*.png' | wc -l)
[ "$icn_count" = $files ] || { echo "reglyph wrote $icn_count of $files ICN files" >&2; exit 1; }
[ "$png_count" = $files ] || { echo "mogrify wrote $png_count of $files PNG files" >&2; exit 1; }

awk -v r="$best_reglyph" -v m="$best_magick" -v n=$files 'BEGIN {
  printf "reglyph: %d ICS -> ICN in %.1f ms\n", n, r / 1e6
  printf "mogrify: %d PPM -> PNG in %.1f ms\n", n, m / 1e6
  printf "ratio:   mogrify time / reglyph time = %.1f (target: at least 10)\n", m / r
}'
