#!/usr/bin/env bash
# How pxvault and reglyph grow with the work: each command at three sizes,
# ten times apart, interleaved round by round; prints the medians and the
# ratio of each size to the one before it (the target: at most 11, that is
# no worse than linear with some room for the disk):
#   pxvault -l    list a library of 1,000, 10,000 and 60,000 members
#   pxvault -d    delete one member of such a library
#   pxvault -e    extract every tenth member (100, 1,000 and 6,000 files)
#   pxvault -a    add 50, 500 and 5,000 ICN files to a new library
#   reglyph       convert 50, 500 and 5,000 ICS files named one by one, as a
#                 shell expands a wildcard (and 5,000 by the quoted pattern)
#
#   bench/files_scale.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build (the release build of ./run). The files are
# written under $PX_BENCH_DIR (default $TMPDIR or /tmp); ROUNDS (default 5)
# sets the rounds, BENCH_ONLY (a regular expression) the cases.
set -euo pipefail
export LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER  # reglyph converts and ends without a window
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/file_bench_lib.sh
source "$top/bench/file_bench_lib.sh"
build=$(realpath "${1:-$top/build}")
rounds=${ROUNDS:-5}
pxvault=$build/bin/pxvault
reglyph=$build/bin/reglyph
for program in "$pxvault" "$reglyph"; do
  [ -x "$program" ] || { echo "$program not found (build it, or name the build dir)" >&2; exit 1; }
done

work=$(mktemp -d "${PX_BENCH_DIR:-${TMPDIR:-/tmp}}/px-scale.XXXXXX")
trap 'cd /; rm -rf "$work"' EXIT
cd "$work"

echo "making the fixtures ..." >&2
member_sizes=(1000 10000 60000)
file_sizes=(50 500 5000)
for m in "${member_sizes[@]}"; do
  mkdir "lib$m" "ex$m"
  bench_library "$m" "lib$m/BIG.LIB"
  cp "lib$m/BIG.LIB" "lib$m/BIG.PRISTINE"
  cp "lib$m/BIG.LIB" "ex$m/BIG.LIB"
  bench_case "-l $m" "$work/lib$m" ':' "$pxvault -l BIG"
  bench_case "-d $m" "$work/lib$m" 'cp BIG.PRISTINE BIG.LIB; sync' "$pxvault -d BIG I$((m / 2))"
  eval "extract_$m=\$(seq 0 10 $((m - 1)) | sed 's/^/I/' | paste -sd+)"
  bench_case "-e $m" "$work/ex$m" 'rm -f I*.ICN; sync' "$pxvault -e BIG \$extract_$m"
done
for n in "${file_sizes[@]}"; do
  bench_icn_files "$n" "add$n"
  eval "add_$n=\$(seq 0 $((n - 1)) | sed 's/^/I/' | paste -sd+)"
  bench_case "-a $n" "$work/add$n" 'rm -f NEW.LIB; sync' "$pxvault -a NEW \$add_$n"
  bench_ics_files "$n" "ics$n"
  mkdir "rg$n"
  eval "names_$n=\$(cd rg$n && printf '%s ' ../ics$n/I*.ICS)"
  bench_case "reglyph $n" "$work/rg$n" 'rm -f I*.ICN; sync' "$reglyph \$names_$n"
done
mkdir rgq
bench_case "reglyph quoted 5000" "$work/rgq" 'rm -f I*.ICN; sync' "$reglyph '../ics5000/I*.ICS'"

echo "timing $rounds rounds ..." >&2
bench_run "$rounds"

cd "$work"
if bench_ran "-e 60000"; then
  [ "$(find ex60000 -name 'I*.ICN' | wc -l)" = 6000 ] || { echo "pxvault -e wrote a wrong number of files" >&2; exit 1; }
fi
if bench_ran "reglyph 5000"; then
  [ "$(find rg5000 -name 'I*.ICN' | wc -l)" = 5000 ] || { echo "reglyph wrote a wrong number of files" >&2; exit 1; }
fi

echo "medians of $rounds interleaved runs"
bench_conditions "$work"
# A row: the command, its three medians and the two step ratios.
scale_row() {  # TITLE NAME1 NAME2 NAME3
  bench_ran "$2" && bench_ran "$3" && bench_ran "$4" || return 0
  awk -v t="$1" -v a="$(bench_median "$2")" -v b="$(bench_median "$3")" -v c="$(bench_median "$4")" 'BEGIN {
    r1 = b / a; r2 = c / b
    printf "%-34s %9.2f %9.2f %9.2f ms   steps %5.2f %5.2f  (target <= 11) %s\n",
      t, a, b, c, r1, r2, (r1 <= 11 && r2 <= 11) ? "ok" : "MISSED"
  }'
}
scale_row "pxvault -l, 1k/10k/60k members" "-l 1000" "-l 10000" "-l 60000"
scale_row "pxvault -d, 1k/10k/60k members" "-d 1000" "-d 10000" "-d 60000"
scale_row "pxvault -e a tenth, 1k/10k/60k" "-e 1000" "-e 10000" "-e 60000"
scale_row "pxvault -a, 50/500/5000 files" "-a 50" "-a 500" "-a 5000"
scale_row "reglyph, 50/500/5000 names" "reglyph 50" "reglyph 500" "reglyph 5000"
# Each round's 5,000 against its 500 (the rounds are interleaved).
bench_round_ratio_line "reglyph 5000 / 500 names" "reglyph 5000" "reglyph 500" "<=" 10
if bench_ran "reglyph quoted 5000" && bench_ran "reglyph 5000"; then
  awk -v a="$(bench_median "reglyph 5000")" -v b="$(bench_median "reglyph quoted 5000")" 'BEGIN {
    printf "%-34s %9.2f ms, the quoted pattern %9.2f ms: ratio %5.2f\n", "reglyph 5000 names", a, b, a / b
  }'
fi
