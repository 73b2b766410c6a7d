#!/usr/bin/env bash
# The layers of the tree: each folder includes only its own headers and those
# of the layers below it. platform/ is made of rooms, ordered the same way:
#   platform/dos                               DOS file services over the host
#   platform/pc                                the emulated PC
#   platform/codecs, platform/desktop          PNG; the desktop's state files
#   platform/playback                          scripts and the scripted display
#   platform/window                            the SDL window, the picture a host shows
#   platform/web                               the browser page, a twin of the window
#   screenkit                                  BGI, mouse, menus, text
#   iconfile                                   the icon and library formats
#   editor, converter, librarian, pxpng        programs; never one another
# Above platform/ nothing includes a host room: the programs reach the host
# through platform/pc/host_display.h. A room's private/ headers serve that
# room alone. Only platform/dos includes the POSIX file headers and only
# platform/window SDL's, test files aside.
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
    allowed["platform/dos"] = "platform/dos"
    allowed["platform/pc"] = "platform/pc platform/dos"
    allowed["platform/codecs"] = "platform/codecs platform/pc platform/dos"
    allowed["platform/desktop"] = "platform/desktop platform/dos"
    allowed["platform/playback"] = "platform/playback platform/codecs platform/pc platform/dos"
    allowed["platform/window"] = "platform/window platform/pc platform/dos"
    allowed["platform/web"] = "platform/web platform/window platform/codecs platform/pc platform/dos"
    machine = "platform/desktop platform/playback platform/codecs platform/pc platform/dos"
    allowed["screenkit"] = "screenkit " machine
    allowed["iconfile"] = "iconfile screenkit " machine
    split("editor converter librarian pxpng", programs, " ")
    for (i in programs) allowed[programs[i]] = programs[i] " screenkit iconfile " machine
    posix = "^(fcntl|unistd|dirent|fnmatch|glob|liburing|sys/[a-z_]+)\\.h$"
  }
  FNR == 1 {
    folder = FILENAME
    sub(/\/.*/, "", folder)
    if (folder == "platform") {
      folder = FILENAME
      sub(/^platform\//, "", folder)
      sub(/\/.*/, "", folder)
      folder = "platform/" folder
    }
    layers = allowed[folder]
    base = FILENAME
    sub(/.*\//, "", base)
    is_test = base ~ /(_test\.cpp|_test_support\.h)$/ || base ~ /^test_.*\.h$/
    if (layers != "" && is_test) layers = layers " tests/support"
  }
  layers != "" && !is_test && /^[ \t]*#[ \t]*include[ \t]*</ {
    target = $0
    sub(/^[^<]*</, "", target)
    sub(/>.*/, "", target)
    if ((target ~ posix && folder != "platform/dos") || (target ~ /^SDL/ && folder != "platform/window")) {
      printf "%s:%d: %s may not include <%s>\n", FILENAME, FNR, folder, target > "/dev/stderr"
      status = 1
    }
  }
  layers != "" && /^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*/, "", target)
    n = split(layers, list, " ")
    ok = 0
    for (i = 1; i <= n; i++) if (index(target, list[i] "/") == 1) ok = 1
    if (target ~ /\/private\// && index(target, folder "/private/") != 1) ok = 0
    if (!ok) {
      printf "%s:%d: %s may not include \"%s\"\n", FILENAME, FNR, folder, target > "/dev/stderr"
      status = 1
    }
  }
  END { exit status }
' "${files[@]}"
