#!/usr/bin/env bash
# The Debian package (tools/package.sh, a release build of its own in
# PACKAGE_BUILD_DIR): lintian finds no error, the dependencies and the
# contents are there, and the programs run from PATH once it is unpacked.
# With PX_PACKAGE_INSTALL=1 and as root (CI) it is also installed with dpkg,
# each program run from /usr/bin, and removed again.
#
#   tests/install/package_test.sh PACKAGE_BUILD_DIR PROGRAM...
set -euo pipefail

build=${1:?usage: package_test.sh PACKAGE_BUILD_DIR PROGRAM...}
shift
programs=("$@")
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for tool in dpkg-deb dpkg-buildflags dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed; skipped"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/px-package.XXXXXX")
installed=
cleanup() {
  [ -z "$installed" ] || dpkg -r pixellary >/dev/null || echo "dpkg -r pixellary failed"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

deb=$("$top/tools/package.sh" "$build" 2>"$work/build.log") || fail "package build: $(tail -20 "$work/build.log")"
echo "$deb: $(stat -c %s "$deb") bytes"
version=$(dpkg-deb -f "$deb" Version)

lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
grep -v 'root privileges' "$work/lintian.txt" || true

depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libc6; do
  [[ ", $depends" == *", $package"* ]] || fail "Depends lacks $package: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents.txt"
for program in "${programs[@]}"; do
  for file in "./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"; do
    grep -qx "$file" "$work/contents.txt" || fail "the package lacks $file"
  done
done

# Each program from PATH: its version, and a library made and listed.
run_programs() {
  local bin=$1
  for program in "${programs[@]}"; do
    [ "$(command -v "$program")" = "$bin/$program" ] || fail "$program is not $bin/$program"
    [ "$("$program" --version)" = "$program $version" ] || fail "$program --version"
  done
  local job
  job=$(mktemp -d "$work/job.XXXXXX")
  (
    cd "$job"
    cp "$top/data/icons/APP32.ICS" .
    SDL_VIDEODRIVER=dummy reglyph APP32.ICS >/dev/null || fail "reglyph: exit $?"
    pxvault -a icons app32 >/dev/null || fail "pxvault -a: exit $?"
    pxvault -l icons | tr -d '\r' | grep -q '^APP32.ICN ' || fail "pxvault -l lists no APP32.ICN"
  )
}

dpkg-deb -x "$deb" "$work/root"
PATH="$work/root/usr/bin:$PATH" run_programs "$work/root/usr/bin"
echo "unpacked: every program ran from PATH"

if [ "${PX_PACKAGE_INSTALL:-}" != 1 ]; then
  echo "dpkg -i skipped: it installs system-wide; set PX_PACKAGE_INSTALL=1 (as root) to run it"
elif [ "$(id -u)" -ne 0 ]; then
  echo "dpkg -i skipped: not root"
elif dpkg-query -W -f='${Status}' pixellary 2>/dev/null | grep -q 'install ok installed'; then
  echo "dpkg -i skipped: pixellary is installed on this system already"
else
  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
  installed=1
  PATH="/usr/bin:$PATH" run_programs /usr/bin
  echo "installed with dpkg: every program ran from PATH"
fi
