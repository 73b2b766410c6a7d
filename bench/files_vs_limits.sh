#!/usr/bin/env bash
# The file work of pxvault and reglyph side by side with the physical limits
# of this disk and with common tools, interleaved round by round; prints the
# medians and the ratios with their targets:
#   pxvault -e of 1,000 named members of a 10,000-member library   vs  ar x of the same 1,000
#   pxvault -d of one member of that library                     vs  rewrite del_cfr_fdatasync
#   pxvault -a of 500 ICN files into a new library               vs  concat fdatasync
#   reglyph on 500 shell-expanded ICS names                      vs  mkfiles sfr_uring 500
#   ImageMagick's mogrify on 500 PPM images on tmpfs             vs  reglyph on 500 ICS files on tmpfs
# The limit programs (rewrite, mkfiles, concat) are C sources kept outside
# the suite; they are built into the work directory. Without LIMITS_DIR only
# the comparisons with ar and mogrify run. The -d row gives the min, median
# and max of the rounds' ratios, the median held to its target.
#
#   bench/files_vs_limits.sh [BUILD_DIR [LIMITS_DIR]]
#
# BUILD_DIR defaults to build (the release build of ./run), LIMITS_DIR to
# $PX_LIMITS_DIR. The files are written under $PX_BENCH_DIR (default
# $TMPDIR or /tmp): that is the disk measured. ROUNDS (default 11) sets the
# rounds.
set -euo pipefail
export LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER  # reglyph converts and ends without a window
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/file_bench_lib.sh
source "$top/bench/file_bench_lib.sh"
build=$(realpath "${1:-$top/build}")
limits=${2:-${PX_LIMITS_DIR:-}}
rounds=${ROUNDS:-11}
pxvault=$build/bin/pxvault
reglyph=$build/bin/reglyph
for program in "$pxvault" "$reglyph"; do
  [ -x "$program" ] || { echo "$program not found (build it, or name the build dir)" >&2; exit 1; }
done
command -v ar >/dev/null || { echo "ar (binutils) is not installed" >&2; exit 1; }
command -v mogrify >/dev/null || { echo "mogrify (ImageMagick) is not installed" >&2; exit 1; }
[ -d /dev/shm ] || { echo "no tmpfs at /dev/shm for mogrify" >&2; exit 1; }

work=$(mktemp -d "${PX_BENCH_DIR:-${TMPDIR:-/tmp}}/px-files.XXXXXX")
shm=$(mktemp -d /dev/shm/px-files.XXXXXX)
trap 'cd /; rm -rf "$work" "$shm"' EXIT

if [ -n "$limits" ]; then
  mkdir "$work/limits"
  cc -O2 -o "$work/limits/rewrite" "$limits/rewrite.c"
  cc -O2 -o "$work/limits/concat" "$limits/concat.c"
  cc -O2 -o "$work/limits/mkfiles" "$limits/mkfiles.c" -luring
fi
lim=$work/limits

members=10000
echo "making the fixtures ..." >&2
cd "$work"
bench_icn_files $members icn
mkdir ex arx del add addlim rg rglim
bench_library $members ex/BIG.LIB
cp ex/BIG.LIB del/BIG.PRISTINE
mapfile -t member_files < <(seq 0 $((members - 1)) | sed 's/^/I/; s/$/.ICN/')
(cd icn && ar rc ../arx/big.a "${member_files[@]}")
for ((i = 0; i < 500; i++)); do cp "icn/I$i.ICN" add/; done
cp add/I*.ICN addlim/
bench_ics_files 500 ics
mkdir "$shm/ppm" "$shm/rg"
bench_ppm "$shm/ppm/i0.ppm"
for ((i = 1; i < 500; i++)); do cp "$shm/ppm/i0.ppm" "$shm/ppm/i$i.ppm"; done
cp -r ics "$shm/ics"

# Every tenth member, spread over the library.
extract_list=$(seq 0 10 $((members - 1)) | sed 's/^/I/' | paste -sd+)
extract_files=$(seq 0 10 $((members - 1)) | sed 's/^/I/; s/$/.ICN/' | paste -sd' ')
add_list=$(seq 0 499 | sed 's/^/I/' | paste -sd+)
add_files=$(seq 0 499 | sed 's/^/I/; s/$/.ICN/' | paste -sd' ')
ics_names=$(cd rg && printf '%s ' ../ics/I*.ICS)

# Every run starts from a clean page cache state of its own outputs: what an
# earlier round left dirty is flushed before the timing.
bench_case "pxvault -e 1000 of 10000" "$work/ex" 'rm -f I*.ICN; sync' \
  "$pxvault -e BIG $extract_list"
bench_case "ar x 1000" "$work/arx" 'rm -f I*.ICN; sync' "ar x big.a $extract_files"
bench_case "pxvault -d 1 of 10000" "$work/del" 'cp BIG.PRISTINE BIG.LIB; sync' \
  "$pxvault -d BIG I5000"
bench_case "pxvault -a 500" "$work/add" 'rm -f NEW.LIB; sync' "$pxvault -a NEW $add_list"
bench_case "reglyph 500" "$work/rg" 'rm -f I*.ICN; sync' "$reglyph $ics_names"
bench_case "mogrify 500 on tmpfs" "$shm/ppm" 'rm -f ./*.png' "mogrify -format png ./*.ppm"
bench_case "reglyph 500 on tmpfs" "$shm/rg" 'rm -f I*.ICN' "$reglyph $ics_names"
if [ -n "$limits" ]; then
  bench_case "rewrite del_cfr_fdatasync" "$work/del" 'cp BIG.PRISTINE LIM.LIB; sync' \
    "$lim/rewrite del_cfr_fdatasync LIM.LIB LIM.LIB I5000.ICN"
  bench_case "concat fdatasync" "$work/addlim" 'rm -f LIM.LIB; sync' \
    "$lim/concat fdatasync LIM.LIB $add_files"
  bench_case "mkfiles sfr_uring 500" "$work/rglim" 'rm -f I*.ICN; sync' \
    "$lim/mkfiles sfr_uring 500 ../ics"
fi
echo "timing $rounds rounds ..." >&2
bench_run "$rounds"

# What the runs made must be right for the times to count.
cd "$work"
fail() { echo "$1" >&2; exit 1; }
if bench_ran "pxvault -e 1000 of 10000"; then
  for i in 0 10 5000 9990; do cmp -s "ex/I$i.ICN" "icn/I$i.ICN" || fail "pxvault -e wrote a wrong I$i.ICN"; done
  [ "$(find ex -name 'I*.ICN' | wc -l)" = 1000 ] || fail "pxvault -e wrote a wrong number of files"
fi
if bench_ran "pxvault -d 1 of 10000"; then
  (cd del && "$pxvault" -l BIG) | grep -q '^9999 Icon(s)' || fail "pxvault -d left a wrong library"
fi
if bench_ran "pxvault -a 500"; then
  # shellcheck disable=SC2086 # a list of names, as on the command lines above
  cmp -s <(tail -c +14 add/NEW.LIB) <(cd add && cat $add_files) || fail "pxvault -a made a wrong library"
fi
if bench_ran "reglyph 500"; then
  for dir in rg "$shm/rg"; do
    [ "$(find "$dir" -name '*.ICN' | wc -l)" = 500 ] || fail "reglyph wrote a wrong number of files"
  done
fi
if bench_ran "mogrify 500 on tmpfs"; then
  [ "$(find "$shm/ppm" -name '*.png' | wc -l)" = 500 ] || fail "mogrify wrote a wrong number of files"
fi

echo "medians of $rounds interleaved runs"
bench_conditions "$work"
bench_ratio_line "pxvault -e 1,000 named of 10,000 members" "pxvault -e 1000 of 10000" "ar x 1000" "<=" 1.0
if [ -n "$limits" ]; then
  bench_round_ratio_line "pxvault -d one member of 10,000" "pxvault -d 1 of 10000" \
    "rewrite del_cfr_fdatasync" "<=" 1.05
  bench_ratio_line "pxvault -a 500 files, new library" "pxvault -a 500" "concat fdatasync" "<=" 1.3
  bench_ratio_line "reglyph 500 shell-expanded names" "reglyph 500" "mkfiles sfr_uring 500" "<=" 1.3
fi
bench_round_ratio_line "mogrify / reglyph, 500 files on tmpfs" "mogrify 500 on tmpfs" "reglyph 500 on tmpfs" ">=" 12
