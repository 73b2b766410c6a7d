#!/usr/bin/env bash
# Whole-process comparison of pxvault with ar (and cp) on the same files:
#   1. 500 ICN files added to a new library        (pxvault -a  vs  ar rc; also ar rcS,
#                                                   which skips ar's symbol index)
#   2. a library of 10,000 members listed           (pxvault -l  vs  ar t)
#   3. one member deleted from that library         (pxvault -d  vs  cp of the library file)
# Members are the editor's default icon: 30 x 25 in a 16-colour mode, a
# 422-byte image block, 469 bytes with its ICN header. Each figure is the
# best of several runs. Prints the times and the ratios pxvault / other
# (the target is at most 1.0). pxvault makes what it writes durable
# (fsync) before it replaces anything, and neither ar nor cp does, so the
# delete is also shown against "cp; sync FILE", a copy made as durable.
#
#   bench/vault_vs_ar.sh [BUILD_DIR]     (default: build, the release build of ./run)
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
pxvault=$(realpath "$build/bin/pxvault" 2>/dev/null || echo "$build/bin/pxvault")
[ -x "$pxvault" ] || { echo "pxvault not found at $pxvault (build it, or name the build dir)" >&2; exit 1; }
command -v ar >/dev/null || { echo "ar (binutils) is not installed" >&2; exit 1; }
rounds=7
members=10000
files=500

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One ICN file: width 30, height 25 (int16 LE); name (length byte, 12
# characters); description (length byte, 25 characters); image size 422
# (uint32 LE); then the image block.
image=$(printf '%422s' '' | tr ' ' 'U')
write_icn() {  # NAME FILE
  local name=$1 len
  printf -v len '\\x%02x' "${#name}"
  printf "\\x1e\\x00\\x19\\x00${len}%-12s\\x0aBench icon%-15s\\xa6\\x01\\x00\\x00%s" \
    "$name" '' "$image" > "$2"
}

mkdir add big
for ((i = 0; i < files; i++)); do write_icn "F$i.ICN" "add/F$i.ICN"; done
for ((i = 0; i < members; i++)); do write_icn "I$i.ICN" "big/I$i.ICN"; done
add_list=$(cd add && printf '%s\n' * | sed 's/\.ICN$//' | paste -sd+)
big_list=$(cd big && printf '%s\n' * | sed 's/\.ICN$//' | paste -sd+)
(cd big && "$pxvault" -a BIG "$big_list" > /dev/null && ar rc big.a I*.ICN)
mv big/BIG.LIB big/big.a .
cp BIG.LIB BIG.PRISTINE
cp big.a big.pristine

now() { date +%s%N; }
# best PREPARE COMMAND...: the shortest of $rounds runs of COMMAND in
# nanoseconds, PREPARE (untimed) before each.
best() {
  local prepare=$1 shortest=0 start took
  shift
  for ((round = 0; round < rounds; round++)); do
    eval "$prepare"
    start=$(now)
    "$@" > /dev/null
    took=$(( $(now) - start ))
    if (( shortest == 0 || took < shortest )); then shortest=$took; fi
  done
  echo "$shortest"
}
ms() { awk -v ns="$1" 'BEGIN { printf "%8.2f ms", ns / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
report() {  # TITLE PXVAULT_NS OTHER_NAME OTHER_NS
  printf '%-44s pxvault %s   %-12s %s   ratio %s\n' "$1" "$(ms "$2")" "$3" "$(ms "$4")" "$(ratio "$2" "$4")"
}
durable_copy() { cp BIG.LIB copy.LIB && sync copy.LIB; }

cd add
px_add=$(best 'rm -f NEW.LIB' "$pxvault" -a NEW "$add_list")
ar_add=$(best 'rm -f new.a' ar rc new.a F*.ICN)
ar_add_s=$(best 'rm -f new.a' ar rcS new.a F*.ICN)
cmp -s <(tail -c +14 NEW.LIB) <(cat F*.ICN) || { echo "pxvault -a made a wrong library" >&2; exit 1; }
cd ..

px_list=$(best ':' "$pxvault" -l BIG)
ar_list=$(best ':' ar t big.a)
ar_listv=$(best ':' ar tv big.a)

px_delete=$(best 'cp BIG.PRISTINE BIG.LIB' "$pxvault" -d BIG I5000)
cp_copy=$(best 'rm -f copy.LIB' cp BIG.LIB copy.LIB)
cp_sync=$(best 'rm -f copy.LIB' durable_copy)
ar_delete=$(best 'cp big.pristine big.a' ar d big.a I5000.ICN)
"$pxvault" -l BIG | grep -q '^9999 Icon(s)' || { echo "pxvault -d left a wrong library" >&2; exit 1; }

rss_small=$( (cd add && /usr/bin/time -f %M "$pxvault" -l NEW > /dev/null) 2>&1 )
rss_big=$( /usr/bin/time -f %M "$pxvault" -l BIG 2>&1 > /dev/null )

echo "pxvault against ar and cp, best of $rounds runs ($(du -k BIG.PRISTINE | cut -f1) KB library of $members members)"
report "add $files ICN files to a new library" "$px_add" "ar rc" "$ar_add"
report "" "$px_add" "ar rcS" "$ar_add_s"
report "list a $members-member library" "$px_list" "ar t" "$ar_list"
report "" "$px_list" "ar tv" "$ar_listv"
report "delete one member (rebuild)" "$px_delete" "cp" "$cp_copy"
report "" "$px_delete" "cp; sync" "$cp_sync"
report "" "$px_delete" "ar d" "$ar_delete"
echo "peak memory of pxvault -l: ${rss_small} KB on $files members, ${rss_big} KB on $members members"
