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

PX_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev scdoc liburing-dev)
PX_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy git
                  xvfb xauth xdotool imagemagick binutils openbox x11-utils wmctrl
                  dpkg-dev lintian man-db desktop-file-utils appstream libxml2-utils shared-mime-info
                  xdg-utils libglib2.0-bin libfile-mimeinfo-perl bash-completion)
