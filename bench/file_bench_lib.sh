# Shared by the file benchmarks (sourced): fixtures of ICN, ICS and library
# files, interleaved timing and the report lines.
# shellcheck shell=bash

# One ICN file as the editor writes its default icon: width 30, height 25
# (int16 LE); name (length byte, 12 characters); description (length byte,
# 25 characters); image size 422 (uint32 LE); the 422-byte image block.
# 469 bytes in all.
bench_icn() {  # NAME
  local name=$1 len
  printf -v len '\\x%02x' "${#name}"
  printf "\\x1e\\x00\\x19\\x00${len}%-12s\\x0aBench icon%-15s\\xa6\\x01\\x00\\x00%s" \
    "$name" '' "$bench_image"
}
bench_image=$(printf '%422s' '' | tr ' ' 'U')

# A library of COUNT members named I0.ICN, I1.ICN, ... written straight from
# the ICN layout: the 13-byte header (length 10, "TILE VLT 1", the count as
# uint16 LE), then the members back to back.
bench_library() {  # COUNT FILE
  local count=$1 i lo hi
  printf -v lo '\\x%02x' $((count & 255))
  printf -v hi '\\x%02x' $((count >> 8))
  {
    # shellcheck disable=SC2059 # the format is the header, escapes and all
    printf "\\x0aTILE VLT 1${lo}${hi}"
    for ((i = 0; i < count; i++)); do bench_icn "I$i.ICN"; done
  } >"$2"
}

# COUNT ICN files I0.ICN ... in DIR.
bench_icn_files() {  # COUNT DIR
  local i
  mkdir -p "$2"
  for ((i = 0; i < $1; i++)); do bench_icn "I$i.ICN" >"$2/I$i.ICN"; done
}

# The ICS file of a 30 x 25 icon whose cell (c, r) holds colour (3c + 5r)
# mod 16: width, height (int16 LE), description (length byte, 25
# characters), then the 50 x 50 cells column by column. 2530 bytes.
bench_ics() {  # FILE
  local cells="" c r
  local -a octal
  for c in $(seq 0 15); do printf -v 'octal[c]' '\\%03o' "$c"; done
  for ((c = 1; c <= 50; c++)); do
    for ((r = 1; r <= 50; r++)); do cells+=${octal[(3 * c + 5 * r) % 16]}; done
  done
  {
    printf '\036\000\031\000\012Bench icon'
    head -c 15 /dev/zero
    # shellcheck disable=SC2059 # the cells are octal escapes
    printf "$cells"
  } >"$1"
}

# COUNT copies of the ICS file as I00000.ICS, I00001.ICS ... in DIR (the names
# the limit program mkfiles reads).
bench_ics_files() {  # COUNT DIR
  local i name
  mkdir -p "$2"
  bench_ics "$2/I00000.ICS"
  for ((i = 1; i < $1; i++)); do
    printf -v name 'I%05d.ICS' "$i"
    cp "$2/I00000.ICS" "$2/$name"
  done
}

# The PPM (P6) image those cells show in the EGA/VGA default palette, WIDTH x
# HEIGHT pixels (30 x 25 unless named), black beyond the 30 x 25 cells.
bench_ppm() {  # FILE [WIDTH HEIGHT]
  local palette=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
                 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)
  local width=${2:-30} height=${3:-25} pixels="" c r rgb i
  local -a octal
  for i in $(seq 0 255); do printf -v 'octal[i]' '\\%03o' "$i"; done
  for ((r = 1; r <= height; r++)); do
    for ((c = 1; c <= width; c++)); do
      rgb=000000
      if [ $c -le 30 ] && [ $r -le 25 ]; then rgb=${palette[(3 * c + 5 * r) % 16]}; fi
      pixels+=${octal[16#${rgb:0:2}]}${octal[16#${rgb:2:2}]}${octal[16#${rgb:4:2}]}
    done
  done
  {
    printf 'P6\n%d %d\n255\n' "$width" "$height"
    # shellcheck disable=SC2059 # the pixels are octal escapes
    printf "$pixels"
  } >"$1"
}

# Interleaved timing. Cases are added with bench_case NAME DIR PREPARE
# COMMAND; bench_run ROUNDS then runs every case once a round, in an order
# that rotates from round to round, PREPARE untimed before COMMAND, both
# eval'ed in DIR. bench_median NAME prints the median in milliseconds.
# BENCH_ONLY (a regular expression) keeps only the cases whose names match.
bench_names=()
declare -A bench_dir bench_prepare bench_command bench_times
bench_case() {  # NAME DIR PREPARE COMMAND
  if [ -n "${BENCH_ONLY:-}" ] && ! [[ $1 =~ $BENCH_ONLY ]]; then return 0; fi
  bench_names+=("$1")
  bench_dir[$1]=$2
  bench_prepare[$1]=$3
  bench_command[$1]=$4
  bench_times[$1]=""
}
bench_run() {  # ROUNDS
  local rounds=$1 round k n=${#bench_names[@]} name start end
  for ((round = 0; round < rounds; round++)); do
    for ((k = 0; k < n; k++)); do
      name=${bench_names[(k + round) % n]}
      cd "${bench_dir[$name]}" || return
      eval "${bench_prepare[$name]}"
      start=$EPOCHREALTIME
      eval "${bench_command[$name]}" >/dev/null 2>&1 ||
        { echo "bench: '$name' failed: ${bench_command[$name]}" >&2; exit 1; }
      end=$EPOCHREALTIME
      bench_times[$name]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }') "
    done
  done
}
bench_ran() { [ -n "${bench_times[$1]:-}" ]; }  # NAME
bench_median() {  # NAME
  # shellcheck disable=SC2086
  printf '%s\n' ${bench_times[$1]} | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) printf "%.2f", v[(NR + 1) / 2]; else printf "%.2f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bench_clear() {
  bench_names=()
  bench_dir=() bench_prepare=() bench_command=() bench_times=()
}

# A report line: TITLE, ours and the reference (medians in ms), the ratio
# ours / reference and the target it is held to (RELATION "<=" or ">=" and
# a number): "ok" or "MISSED".
bench_ratio_line() {  # TITLE OURS_NAME REF_NAME RELATION TARGET
  local ours ref
  bench_ran "$2" && bench_ran "$3" || return 0
  ours=$(bench_median "$2")
  ref=$(bench_median "$3")
  awk -v t="$1" -v o="$ours" -v r="$ref" -v rel="$4" -v target="$5" -v on="$2" -v rn="$3" 'BEGIN {
    ratio = o / r
    ok = (rel == "<=") ? ratio <= target : ratio >= target
    printf "%-46s %9.2f ms  %-24s %9.2f ms  ratio %6.2f  (target %s %s) %s\n",
      t, o, rn, r, ratio, rel, target, ok ? "ok" : "MISSED"
  }'
}

# The conditions of the run, for the report.
bench_conditions() {  # DIR
  echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), kernel $(uname -r)"
  echo "disk of $1: $(df -T "$1" | awk 'NR == 2 { print $2 " on " $1 }')"
}

# The ratio A / B of each round's two times (the runs of one round are
# interleaved): "min median max".
bench_round_ratios() {  # NAME_A NAME_B
  # shellcheck disable=SC2086
  paste <(printf '%s\n' ${bench_times[$1]}) <(printf '%s\n' ${bench_times[$2]}) |
    awk '{ print $1 / $2 }' | sort -g | awk '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.2f %.2f %.2f", v[1], m, v[NR] }'
}

# A report line of round ratios: TITLE, A, B, and the median ratio's target
# (RELATION "<=" or ">=" and a number): min, median and max of A / B.
bench_round_ratio_line() {  # TITLE NAME_A NAME_B RELATION TARGET
  bench_ran "$2" && bench_ran "$3" || return 0
  awk -v t="$1" -v r="$(bench_round_ratios "$2" "$3")" -v a="$(bench_median "$2")" \
      -v b="$(bench_median "$3")" -v rel="$4" -v target="$5" 'BEGIN {
    split(r, v, " ")
    ok = (rel == "<=") ? v[2] <= target : v[2] >= target
    printf "%-40s %9.2f / %9.2f ms  ratio min %5.2f median %5.2f max %5.2f  (target %s %s) %s\n",
      t, a, b, v[1], v[2], v[3], rel, target, ok ? "ok" : "MISSED"
  }'
}
