#!/usr/bin/env bash
# The power-cut tests at a larger size: fixtures SCALE times the tests' own
# (default 4), and every subset of a file's unflushed pages tried with every
# name undo, not only each page alone. Prints, for each command, the calls,
# cut points and states checked, and the time; fails with the first bad state.
#
#   bench/power_cut_long.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-test (the test build of ./test, which has the
# test programs); GTEST_FILTER picks commands (PowerCutTest.Pxvault*).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$top/build-test}")
program=$build/bin/power_cut_test
[ -x "$program" ] || { echo "$program not found (build the test preset, or name the build dir)" >&2; exit 1; }
export PX_POWER_CUT_SCALE=${SCALE:-4} PX_POWER_CUT_EVERY_SUBSET=1
start=$(date +%s)
"$program" --gtest_brief=1
echo "scale $PX_POWER_CUT_SCALE, every page subset: $(( $(date +%s) - start )) s"
