#!/usr/bin/env bash
# Builds the Debian package: a release build of the programs (no tests, no
# sanitizers) with Debian's hardening flags from dpkg-buildflags, packed by
# CPack. Prints the package's path.
#
#   tools/package.sh [BUILD_DIR]      (build-package by default)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build-package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPX_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" >&2
rm -f "$build"/pixellary_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/pixellary_*.deb
