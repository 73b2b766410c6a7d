#!/usr/bin/env bash
# check_layers.sh on a copy of the tree's sources: the copy passes as the tree
# does; each upward or sideways include added to it fails, naming FILE:LINE.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/px-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fresh_copy() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  (cd "$top" && git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    tar -cf - -T -) | tar -xf - -C "$work/tree"
}

fresh_copy
if ! bash "$top/tools/check_layers.sh" "$work/tree" 2>"$work/err"; then
  echo "FAIL: the unchanged copy is refused:" && cat "$work/err"
  failures=1
fi

# file in the copy | include added as its last line | refused (yes/no)
cases=(
  "platform/machine.cpp|screenkit/graph/graph.h|yes"
  "platform/dos_file.h|iconfile/icon_files.h|yes"
  "platform/machine.cpp|tests/support/temp_dir.h|yes"
  "screenkit/text/text.cpp|iconfile/icon_files.h|yes"
  "iconfile/icon_files.cpp|screenkit/text/text.h|no"
  "iconfile/icon_files.cpp|librarian/command_line.h|yes"
  "librarian/list_command.cpp|converter/converter.h|yes"
  "editor/editor.cpp|librarian/vault_commands.h|yes"
  "converter/converter.cpp|editor/editor.h|yes"
  "librarian/list_command.cpp|screenkit/text/text.h|no"
  "converter/converter.cpp|iconfile/icon_files.h|no"
  "screenkit/text/text_test.cpp|tests/support/temp_dir.h|no"
  "tests/e2e/pxvault_test.cpp|editor/editor.h|no"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file include refused <<<"$entry"
  fresh_copy
  echo "#include \"$include\"" >>"$work/tree/$file"
  line=$(wc -l <"$work/tree/$file")
  if bash "$top/tools/check_layers.sh" "$work/tree" 2>"$work/err"; then
    got=no
  else
    got=yes
  fi
  if [[ $got != "$refused" ]]; then
    echo "FAIL: $file including $include: refused $got, wanted $refused" && cat "$work/err"
    failures=1
  elif [[ $refused == yes ]] && ! grep -qxF "$file:$line: ${file%%/*} may not include \"$include\"" "$work/err"; then
    echo "FAIL: $file including $include: the message does not name $file:$line:" && cat "$work/err"
    failures=1
  fi
done
exit $failures
