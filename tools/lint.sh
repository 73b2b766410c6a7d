#!/usr/bin/env bash
# The layers (check_layers.sh), the layout (clang-format) and the obvious
# mistakes (clang-tidy, on the programs' sources) of the whole tree. Takes the
# build directory whose compile_commands.json clang-tidy reads.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: lint.sh BUILD_DIR}
cd "$top"
bash tools/check_layers.sh
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\n' "${sources[@]}" | grep -E '\.cpp$' |
  grep -vE '_test\.cpp$|^(fuzz|bench|tests)/|/sdl_' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1; then
  grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter' "$log"
  exit 1
fi
