#!/usr/bin/env bash
# Whole-process comparison: reglyph converting 500 ICS files (30 x 25 icons)
# against ImageMagick's mogrify converting 500 equivalent 30 x 25 PPM images
# (the same cells in the same colours) to PNG in one run, the two one after
# the other in each round. Prints both median times and the min, median and
# max of the rounds' ratios mogrify / reglyph (the target: a median of at
# least 12).
#
#   bench/reglyph_vs_magick.sh [REGLYPH]
#
# REGLYPH defaults to $PX_BIN_DIR/reglyph, else build/bin/reglyph (the
# release build of ./run). reglyph runs with no display, so it converts and
# ends without waiting for a key. ROUNDS (default 11) sets the rounds.
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
reglyph=${1:-${PX_BIN_DIR:+$PX_BIN_DIR/reglyph}}
reglyph=${reglyph:-$top/build/bin/reglyph}
files=500
rounds=${ROUNDS:-11}

reglyph=$(realpath "$reglyph" 2>/dev/null || echo "$reglyph")
[ -x "$reglyph" ] || { echo "reglyph not found at $reglyph (build it, or name it)" >&2; exit 1; }
command -v mogrify >/dev/null || { echo "mogrify (ImageMagick) is not installed" >&2; exit 1; }

# On tmpfs where there is one (mogrify flushes nothing; there reglyph's
# flushes do nothing either), else under $PX_BENCH_DIR or $TMPDIR.
shm=/dev/shm
[ -d "$shm" ] || shm=${PX_BENCH_DIR:-${TMPDIR:-/tmp}}
work=$(mktemp -d "$shm/px-reglyph.XXXXXX")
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

# Each round's two times in nanoseconds, one line a round.
times=""
for _ in $(seq 1 "$rounds"); do
  rm -f "$work"/ics/*.ICN "$work"/ppm/*.png
  start=$(now_ns)
  (cd "$work/ics" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$reglyph" '*.ICS' >/dev/null)
  r=$(( $(now_ns) - start ))
  start=$(now_ns)
  (cd "$work/ppm" && mogrify -format png ./*.ppm)
  m=$(( $(now_ns) - start ))
  times+="$r $m"$'\n'
done

icn_count=$(find "$work/ics" -name '*.ICN' | wc -l)
png_count=$(find "$work/ppm" -name '*.png' | wc -l)
[ "$icn_count" = $files ] || { echo "reglyph wrote $icn_count of $files ICN files" >&2; exit 1; }
[ "$png_count" = $files ] || { echo "mogrify wrote $png_count of $files PNG files" >&2; exit 1; }

# min, median and max of the numbers on standard input, one a line.
stats() {
  sort -g | awk '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print v[1], m, v[NR] }'
}
read -r _ r_median _ < <(printf '%s' "$times" | awk '{ print $1 / 1e6 }' | stats)
read -r _ m_median _ < <(printf '%s' "$times" | awk '{ print $2 / 1e6 }' | stats)
read -r q_min q_median q_max < <(printf '%s' "$times" | awk '{ print $2 / $1 }' | stats)
echo "load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds"
printf 'reglyph: %d ICS -> ICN, median %.1f ms\n' $files "$r_median"
printf 'mogrify: %d PPM -> PNG, median %.1f ms\n' $files "$m_median"
printf 'ratio:   mogrify time / reglyph time, min %.1f median %.1f max %.1f (target: median at least 12)\n' \
  "$q_min" "$q_median" "$q_max"
