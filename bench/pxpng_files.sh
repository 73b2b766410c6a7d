#!/usr/bin/env bash
# pxpng's file work, each ratio from interleaved runs (min, median and max
# of the rounds' ratios):
#   import growth   pxpng import of 50, 500 and 5,000 PNG files (target: each
#                   step at most 11 x, no worse than linear)
#   export limit    pxpng export of 5,000 ICS files at scale 1 on tmpfs
#                   against png_export_limit.c, the least a crash-safe
#                   converter on libpng does (target <= 1.2)
#   PNG size        the PNGs of 200 varied icons (bench/icon_corpus.py) at
#                   scales 1, 4 and 16 against `optipng -o7 -nx` of the same
#                   files (the palette and bit depth kept): min, median and
#                   worst ratio of the file sizes (targets: median <= 1.01,
#                   worst <= 1.10). optipng also tries the row filters; ours
#                   are unfiltered, and the worst (gradients, diagonal
#                   stripes) are pictures where its Up or Paeth filter wins.
#
#   bench/pxpng_files.sh [BUILD_DIR]
#
# Needs cc, libpng-dev, optipng and python3. BUILD_DIR defaults to build
# (the release build of ./run). The import runs under $PX_BENCH_DIR (default
# $TMPDIR or /tmp), the disk measured; the export under /dev/shm. ROUNDS
# (default 5) sets the rounds.
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/file_bench_lib.sh
source "$top/bench/file_bench_lib.sh"
build=$(realpath "${1:-$top/build}")
rounds=${ROUNDS:-5}
pxpng=$build/bin/pxpng
[ -x "$pxpng" ] || { echo "$pxpng not found (build it, or name the build dir)" >&2; exit 1; }
for tool in cc optipng python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work=$(mktemp -d "${PX_BENCH_DIR:-${TMPDIR:-/tmp}}/px-pxpng.XXXXXX")
memory=$(mktemp -d /dev/shm/px-pxpng.XXXXXX)
trap 'cd /; rm -rf "$work" "$memory"' EXIT
cc -O2 -o "$work/png_export_limit" "$top/bench/png_export_limit.c" -lpng

echo "making the fixtures ..." >&2
cd "$work"
for n in 50 500 5000; do
  bench_ics_files "$n" "ics$n"
  mkdir "png$n" "im$n"
  "$pxpng" export --out="png$n" "ics$n"/*.ICS
  eval "pngs_$n=\$(cd im$n && printf '%s ' ../png$n/*.png)"
  bench_case "import $n" "$work/im$n" 'rm -f ./*.ICS; sync' "$pxpng import \$pngs_$n"
done
bench_ics_files 5000 "$memory/ics"
mkdir "$memory/ours" "$memory/libpng"
# shellcheck disable=SC2034 # read by the commands bench_run evaluates
exports=$(cd "$memory" && printf '%s ' ics/*.ICS)
bench_case "export 5000" "$memory" 'rm -f ours/*.png' "$pxpng export --out=ours \$exports"
bench_case "libpng 5000" "$memory" 'rm -f libpng/*.png' "$work/png_export_limit libpng \$exports"

echo "timing $rounds rounds ..." >&2
bench_run "$rounds"
cmp -s <(cd "$memory/ours" && ls) <(cd "$memory/libpng" && ls) ||
  { echo "pxpng export and png_export_limit wrote different names" >&2; exit 1; }

echo "$rounds interleaved rounds"
bench_conditions "$work"
bench_round_ratio_line "pxpng import 500 / 50 files" "import 500" "import 50" "<=" 11
bench_round_ratio_line "pxpng import 5000 / 500 files" "import 5000" "import 500" "<=" 11
bench_round_ratio_line "pxpng export 5000 / png_export_limit" "export 5000" "libpng 5000" "<=" 1.2

echo "PNG size against optipng -o7 -nx, 200 icons ..." >&2
cd "$work"
python3 "$top/bench/icon_corpus.py" "$work/corpus" 200
for scale in 1 4 16; do
  mkdir "ours$scale"
  "$pxpng" export --scale="$scale" --out="ours$scale" corpus/*.ICS
  cp -r "ours$scale" "opti$scale"
  find "opti$scale" -name '*.png' -print0 | xargs -0 -P "$(nproc)" -n 10 optipng -quiet -o7 -nx
  for f in "ours$scale"/*.png; do
    echo "$(stat -c %s "$f") $(stat -c %s "opti$scale/${f##*/}")"
  done | awk '{ print $1 / $2 }' | sort -g | awk -v s="$scale" '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "PNG bytes / optipng -o7 -nx, scale %-2d      min %5.3f median %5.3f (target <= 1.01) %s   worst %5.3f (target <= 1.10) %s\n",
            s, v[1], m, m <= 1.01 ? "ok" : "MISSED", v[NR], v[NR] <= 1.10 ? "ok" : "MISSED" }'
done
