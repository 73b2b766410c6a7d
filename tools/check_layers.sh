#!/usr/bin/env bash
# The layers of the tree: each folder includes only its own headers and those
# of the layers below it.
#   platform                                   the emulated machine, files
#   screenkit                                  BGI, mouse, menus, text
#   iconfile                                   the icon and library formats
#   editor, converter, librarian, pxpng        programs; never one another
# Test files in the layer folders (*_test.cpp, test_*.h, *_test_support.h)
# may also include tests/support/. tests/, bench/, fuzz/ and tools/ may
# include anything. Prints every offending FILE:LINE and fails when there is
# one. Checks the git tree at TOP (default: this script's tree).
set -euo pipefail
top=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$top"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)
fi
[[ ${#files[@]} -gt 0 ]] || exit 0
awk '
  BEGIN {
    allowed["platform"] = "platform"
    allowed["screenkit"] = "screenkit platform"
    allowed["iconfile"] = "iconfile screenkit platform"
    split("editor converter librarian pxpng", programs, " ")
    for (i in programs) allowed[programs[i]] = programs[i] " screenkit iconfile platform"
  }
  FNR == 1 {
    folder = FILENAME
    sub(/\/.*/, "", folder)
    layers = allowed[folder]
    base = FILENAME
    sub(/.*\//, "", base)
    if (layers != "" && (base ~ /(_test\.cpp|_test_support\.h)$/ || base ~ /^test_.*\.h$/)) layers = layers " tests/support"
  }
  layers != "" && /^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*/, "", target)
    n = split(layers, list, " ")
    ok = 0
    for (i = 1; i <= n; i++) if (index(target, list[i] "/") == 1) ok = 1
    if (!ok) {
      printf "%s:%d: %s may not include \"%s\"\n", FILENAME, FNR, folder, target > "/dev/stderr"
      status = 1
    }
  }
  END { exit status }
' "${files[@]}"
