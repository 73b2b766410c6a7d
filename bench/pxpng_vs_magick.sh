#!/usr/bin/env bash
# Whole-process comparison of pxpng with ImageMagick on tmpfs (/dev/shm):
#   1. 500 ICN files exported to PNG in one run   (pxpng export  vs  one mogrify -format png
#                                                  run over 500 equivalent PPM images)
#   2. a library of 10,000 members made one sheet (pxpng sheet  vs  montage of 10,000
#                                                  equivalent PPM images, 100 a row, 4 pixels apart;
#                                                  ImageMagick's policy refuses a picture more than
#                                                  16,000 pixels high, so not pxpng's default 8)
# The icon is 30 x 25 cells in a 16-colour mode, (3c + 5r) mod 16; its image
# block is 31 x 26 pixels (the blank column and row included), and each PPM
# holds those pixels in the colours the screen shows. Each figure is the best
# of several runs (montage: one run). Prints the times and how many times faster pxpng was (the
# target is at least 10).
#
#   bench/pxpng_vs_magick.sh [BUILD_DIR]     (default: build, the release build of ./run)
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
pxpng=$(realpath "$build/bin/pxpng" 2>/dev/null || echo "$build/bin/pxpng")
reglyph=$(realpath "$build/bin/reglyph" 2>/dev/null || echo "$build/bin/reglyph")
for program in "$pxpng" "$reglyph"; do
  [ -x "$program" ] || { echo "$program not found (build it, or name the build dir)" >&2; exit 1; }
done
for tool in mogrify montage; do
  command -v $tool >/dev/null || { echo "$tool (ImageMagick) is not installed" >&2; exit 1; }
done
files=500
members=10000
rounds=5
sheet_rounds=3  # montage takes about a minute: it runs once

shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
work=$(mktemp -d -p "$shm")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir icn ppm sheet_ppm

# shellcheck source=bench/file_bench_lib.sh
source "$top/bench/file_bench_lib.sh"
# The ICS (see bench_ics); reglyph makes the ICN.
bench_ics BENCH.ICS
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$reglyph" BENCH.ICS >/dev/null
[ "$(stat -c %s BENCH.ICN)" = $((47 + 6 + 4 * 4 * 26)) ] || { echo "bad ICN fixture" >&2; exit 1; }
# PPM (P6): the 31 x 26 pixels of the image block, the last column and row black.
bench_ppm BENCH.ppm 31 26

for i in $(seq -w 1 $files); do
  cp BENCH.ICN "icn/I$i.ICN"
  cp BENCH.ppm "ppm/i$i.ppm"
done
for i in $(seq -w 1 $members); do cp BENCH.ppm "sheet_ppm/m$i.ppm"; done

# The library: the header with its member count (10,000 = 0x2710), then the
# member 10,000 times, doubled up.
cp BENCH.ICN members
while [ "$(stat -c %s members)" -lt $((members * $(stat -c %s BENCH.ICN))) ]; do
  cat members members >members.2 && mv members.2 members
done
{
  printf '\012TILE VLT 1\020\047'
  head -c $((members * $(stat -c %s BENCH.ICN))) members
} >ICONS.LIB
rm members

now_ns() { date +%s%N; }
best() {  # VARIABLE NANOSECONDS
  if [ -z "${!1}" ] || [ "$2" -lt "${!1}" ]; then printf -v "$1" '%s' "$2"; fi
}

best_export="" best_mogrify="" best_sheet="" best_montage=""
for _ in $(seq 1 $rounds); do
  rm -rf png && mkdir png
  start=$(now_ns)
  "$pxpng" export --out=png icn/*.ICN
  best best_export $(($(now_ns) - start))

  rm -f ppm/*.png
  start=$(now_ns)
  (cd ppm && mogrify -format png ./*.ppm)
  best best_mogrify $(($(now_ns) - start))
done
for _ in $(seq 1 $sheet_rounds); do
  start=$(now_ns)
  "$pxpng" sheet --columns=100 --out=sheet.png ICONS.LIB
  best best_sheet $(($(now_ns) - start))
done
start=$(now_ns)
(cd sheet_ppm && montage -mode concatenate -tile 100x -geometry +2+2 -background '#AAAAAA' \
  ./*.ppm ../montage.png)
best best_montage $(($(now_ns) - start))

[ "$(find png -name "*.png" | wc -l)" = $files ] || { echo "pxpng export wrote too few" >&2; exit 1; }
[ "$(find ppm -name '*.png' | wc -l)" = $files ] || { echo "mogrify wrote too few" >&2; exit 1; }
identify sheet.png montage.png

awk -v e="$best_export" -v m="$best_mogrify" -v s="$best_sheet" -v t="$best_montage" \
  -v n=$files -v k=$members 'BEGIN {
  printf "pxpng export: %d ICN -> PNG in %.1f ms\n", n, e / 1e6
  printf "mogrify:      %d PPM -> PNG in %.1f ms\n", n, m / 1e6
  printf "ratio:        mogrify time / pxpng time = %.1f (target: at least 10)\n", m / e
  printf "pxpng sheet:  %d members -> one PNG in %.1f ms\n", k, s / 1e6
  printf "montage:      %d PPM -> one PNG in %.1f ms\n", k, t / 1e6
  printf "ratio:        montage time / pxpng time = %.1f (target: at least 10)\n", t / s
}'
