#!/usr/bin/env bash
# The layers (check_layers.sh), the layout (clang-format), the shell scripts
# (shellcheck) and the obvious mistakes (clang-tidy: the programs' sources, and
# the tests with more readability checks) of the whole tree. Takes the build directory whose
# compile_commands.json clang-tidy reads.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: lint.sh BUILD_DIR}
cd "$top"
bash tools/check_layers.sh
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
# The suite's shell scripts.
mapfile -t scripts < <(git ls-files '*.sh' run test .ci/run)
shellcheck "${scripts[@]}"

# The tests get .clang-tidy's checks, less those that fight the shape of a
# test, and one more:
test_check_list=(
  # Every EXPECT and ASSERT expands to a branch.
  -readability-function-cognitive-complexity
  # reserve() in a test's set-up is noise.
  -performance-inefficient-vector-operation
  # Off only for the DOS file handles.
  readability-make-member-function-const
)
test_checks=$(
  IFS=,
  echo "${test_check_list[*]}"
)
# The tests' own headers; the programs' headers are the first kind's.
test_headers='/(tests/.*|[a-z_0-9]*test[a-z_0-9]*)\.h$'

tidy_one() {
  case $1 in
  *_test.cpp | tests/*)
    clang-tidy -p "$build" --quiet --checks="$test_checks" \
      --header-filter="$test_headers" "$1"
    ;;
  *) clang-tidy -p "$build" --quiet "$1" ;;
  esac
}
export -f tidy_one
export build test_checks test_headers

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One queue for both kinds, the slower tests first, so no core idles at the end.
# The SDL window's and the browser page's own files are not in the test build.
cpps=$(printf '%s\n' "${sources[@]}" | grep -E '\.cpp$' | grep -vE '^(fuzz|bench)/|/sdl_|/browser_')
# shellcheck disable=SC2016 # $1 is for the inner shell
if ! { grep -E '_test\.cpp$|^tests/' <<<"$cpps" || true; grep -vE '_test\.cpp$|^tests/' <<<"$cpps"; } |
  xargs -P "$(nproc)" -n 1 bash -c 'tidy_one "$1"' tidy_one >"$log" 2>&1; then
  grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter' "$log"
  exit 1
fi
