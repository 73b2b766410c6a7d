# The package lists are read by ./run and ./test, which source this file.
# shellcheck shell=bash disable=SC2034
# Installs the Debian packages the suite needs, once, when any is missing.
# Sourced by ./run and ./test.

px_need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

PX_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev scdoc liburing-dev)
PX_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy shellcheck git
                  xvfb xauth xdotool imagemagick binutils openbox x11-utils wmctrl
                  dpkg-dev lintian man-db desktop-file-utils appstream libxml2-utils shared-mime-info
                  xdg-utils libglib2.0-bin libfile-mimeinfo-perl bash-completion)
# The browser page (./run web, and its test in ./test): Debian's emscripten,
# chromium for the test, node with npm (npm from Debian only where no npm is
# installed with node already).
PX_WEB_PACKAGES=(emscripten chromium nodejs)
command -v npm >/dev/null 2>&1 || PX_WEB_PACKAGES+=(npm)
PX_TEST_PACKAGES+=("${PX_WEB_PACKAGES[@]}")

# The page test's npm packages, as pinned by tests/web/package-lock.json,
# installed again when the lock file changed.
px_need_web_npm() {
  local dir=$1/tests/web
  cmp -s "$dir/package-lock.json" "$dir/node_modules/.px-installed-lock" && return 0
  echo "Installing the page test's npm packages" >&2
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >&2 &&
    cp package-lock.json node_modules/.px-installed-lock)
}

# The page built into build-web/ with the web preset, its icons exported by
# the native pxpng given; with "tests", the web-test preset's unit tests too.
px_build_web() {
  local top=$1 pxpng=$2 preset
  if [ ! -f "$top/build-web/build.ninja" ] ||
     ! grep -qx "PX_HOST_PXPNG:FILEPATH=$pxpng" "$top/build-web/CMakeCache.txt"; then
    (cd "$top" && cmake --preset web -DPX_HOST_PXPNG="$pxpng" >/dev/null)
  fi
  if [ "${3:-}" = tests ] && [ ! -f "$top/build-web-test/build.ninja" ]; then
    (cd "$top" && cmake --preset web-test >/dev/null)
  fi
  for preset in web ${3:+web-test}; do
    (cd "$top" && cmake --build --preset "$preset" -j "$(nproc)" >&2)
  done
}

