#!/usr/bin/env bash
# The bash completions of pxvault, reglyph and pxpng as installed: loaded by
# Debian's bash-completion from the staged tree's share/bash-completion, each
# completes a command line of the table below, in a folder of sample files,
# to exactly the words given.
#
#   tests/install/completion_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: completion_test.sh BUILD_DIR}
loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || {
  echo "bash-completion is not installed; skipped"
  exit 77
}
work=$(mktemp -d "${TMPDIR:-/tmp}/px-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
for program in pxvault reglyph pxpng; do
  [ -f "$work/stage/usr/share/bash-completion/completions/$program" ] ||
    { echo "FAIL: no completion of $program installed"; exit 1; }
done
mkdir -p "$work/files/art"
touch "$work/files/"{ICONS.LIB,old.lib,DISK.ICS,pen.ics,DISK.ICN,pen.icn,disk.png,NOTES.TXT}

# complete LINE: the words bash-completion offers for LINE (the cursor at its
# end), sorted, one line.
complete_line() {
  XDG_DATA_DIRS=$work/stage/usr/share bash --norc --noprofile -c '
    source "$1"
    line=$2
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    __load_completion "${COMP_WORDS[0]}" || exit 3
    function=$(complete -p "${COMP_WORDS[0]}" | sed -n "s/.*-F \([^ ]*\).*/\1/p")
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$loader" "$1" </dev/null
}

failed=0
while IFS='|' read -r line want; do
  got=$(cd "$work/files" && complete_line "$line") || { echo "FAIL: '$line' did not complete"; failed=1; continue; }
  if [ "${got% }" != "$want" ]; then
    echo "FAIL: '$line' completes to '${got% }', wanted '$want'"
    failed=1
  fi
done <<'EOF'
pxvault -|--help --version -a -d -e -l -v -x
pxvault -a |ICONS.LIB art old.lib
pxvault -a ICONS.LIB |DISK.ICN art/ pen.icn
pxvault -a ICONS.LIB DISK.ICN+p|DISK.ICN+pen.icn
pxvault -l ICONS.LIB |
reglyph |DISK.ICS art pen.ics
reglyph --adapter=e|ega ega64 egamono
reglyph --|-- --adapter= --help --version
pxpng |--help --version export import sheet thumbnail
pxpng export |DISK.ICN DISK.ICS ICONS.LIB art old.lib pen.icn pen.ics
pxpng export --out=|art
pxpng import |art disk.png
pxpng import --n|--name= --nearest
pxpng sheet --out=|art disk.png
pxpng thumbnail --size=128 |DISK.ICN DISK.ICS ICONS.LIB art old.lib pen.icn pen.ics
pxpng thumbnail --size=128 DISK.ICS |art disk.png
EOF
[ "$failed" = 0 ] || exit 1
echo "completions of pxvault, reglyph and pxpng as expected"
