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

# file in the copy | line added as its last | refused (yes/no)
cases=(
  'platform/pc/machine.cpp|#include "screenkit/graph/graph.h"|yes'
  'platform/dos/dos_file.h|#include "iconfile/icon_files.h"|yes'
  'platform/pc/machine.cpp|#include "tests/support/temp_dir.h"|yes'
  'platform/dos/dos_file.cpp|#include "platform/pc/screen.h"|yes'
  'platform/pc/screen.cpp|#include "platform/codecs/png_writer.h"|yes'
  'platform/codecs/png_writer.cpp|#include "platform/window/window_geometry.h"|yes'
  'platform/playback/script.cpp|#include "platform/codecs/png_writer.h"|no'
  'platform/window/presenter.cpp|#include "platform/pc/screen.h"|no'
  'platform/pc/machine.cpp|#include "platform/window/private/sdl_keys.h"|yes'
  'platform/window/sdl_display.cpp|#include "platform/window/private/sdl_keys.h"|no'
  'platform/pc/machine.cpp|#include <fcntl.h>|yes'
  'platform/dos/dos_file.cpp|#include <sys/stat.h>|no'
  'platform/desktop/state_files.cpp|#include <unistd.h>|yes'
  'platform/pc/program.cpp|#include <dirent.h>|yes'
  'platform/desktop/state_files.cpp|#include "platform/dos/private/dos_path.h"|yes'
  'platform/dos/host_names.cpp|#include "platform/dos/private/dos_path.h"|no'
  'platform/pc/screen.cpp|#include <SDL.h>|yes'
  'librarian/list_command.cpp|#include <sys/stat.h>|yes'
  'editor/editor.cpp|#include <unistd.h>|yes'
  'editor/editor.cpp|#include "platform/window/window_geometry.h"|yes'
  'editor/editor.cpp|#include "platform/pc/host_display.h"|no'
  'librarian/list_command_test.cpp|#include <unistd.h>|no'
  'screenkit/text/text.cpp|#include "iconfile/icon_files.h"|yes'
  'iconfile/icon_files.cpp|#include "screenkit/text/text.h"|no'
  'iconfile/icon_files.cpp|#include "librarian/command_line.h"|yes'
  'librarian/list_command.cpp|#include "converter/converter.h"|yes'
  'editor/editor.cpp|#include "librarian/vault_commands.h"|yes'
  'converter/converter.cpp|#include "editor/editor.h"|yes'
  'librarian/list_command.cpp|#include "screenkit/text/text.h"|no'
  'converter/converter.cpp|#include "iconfile/icon_files.h"|no'
  'screenkit/text/text_test.cpp|#include "tests/support/temp_dir.h"|no'
  'tests/e2e/pxvault_test.cpp|#include "editor/editor.h"|no'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line refused <<<"$entry"
  fresh_copy
  echo "$line" >>"$work/tree/$file"
  number=$(wc -l <"$work/tree/$file")
  if bash "$top/tools/check_layers.sh" "$work/tree" 2>"$work/err"; then
    got=no
  else
    got=yes
  fi
  # The layer a message names: the top folder, or platform/ROOM.
  layer=${file%%/*}
  [[ $layer == platform ]] && layer=$(cut -d/ -f1-2 <<<"$file")
  target=${line#\#include }
  if [[ $got != "$refused" ]]; then
    echo "FAIL: $file with $line: refused $got, wanted $refused" && cat "$work/err"
    failures=1
  elif [[ $refused == yes ]] && ! grep -qxF "$file:$number: $layer may not include $target" "$work/err"; then
    echo "FAIL: $file with $line: the message does not name $file:$number:" && cat "$work/err"
    failures=1
  fi
done
exit $failures
