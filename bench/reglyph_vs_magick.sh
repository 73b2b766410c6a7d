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

# The icon: cell (c, r) holds colour (3c + 5r) mod 16, as ICS and as the
# 30 x 25 PPM (P6) image those cells show.
# shellcheck source=bench/file_bench_lib.sh
source "$top/bench/file_bench_lib.sh"
bench_ics "$work/icon.ics"
bench_ppm "$work/icon.ppm"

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
