#!/usr/bin/env bash
# Installs every build, test and run dependency from Debian 12's archive.
# Idempotent: packages already present are not downloaded again, and when
# nothing is missing apt-get is not called at all.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libpng-dev zlib1g-dev libminizip-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  z80asm
  xvfb xdotool x11-utils xauth
  clang-format python3
  clang-14 libclang-rt-14-dev
  # The handheld's architecture: cross compiler and user-mode emulator.
  g++-mipsel-linux-gnu qemu-user-static
)

# The mipsel libraries the core links (zlib, libpng, minizip): Debian's
# mipsel -dev packages, unpacked into a sysroot of their own that
# cmake/mipsel-linux-gnu.cmake uses. Only their static libraries and
# headers are used. They are fetched by a private apt instance (its own
# package lists, cache and architecture, the host's sources and keys), so
# the host's dpkg database and architecture list stay untouched: installing
# them through multiarch would have to hold the amd64 and mipsel copies of
# these libraries, and of libc6, at one version, and upgrades the host's
# whenever the archive is newer than what is installed.
MIPSEL_SYSROOT=${CV_MIPSEL_SYSROOT:-/opt/cvemu-mipsel-sysroot}
MIPSEL_PACKAGES=(zlib1g-dev libpng-dev libminizip-dev)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sysroot holds a list of the packages unpacked into it, written last;
# it is complete when that list names every wanted package.
sysroot_complete() {
  local stamp=$MIPSEL_SYSROOT/cvemu-packages.txt p
  [ -f "$stamp" ] || return 1
  for p in "${MIPSEL_PACKAGES[@]}"; do
    grep -q "^$p " "$stamp" || return 1
  done
}

if ! sysroot_complete; then
  work=$($SUDO mktemp -d /tmp/cvemu-mipsel-apt.XXXXXX)
  trap '$SUDO rm -rf "$work"' EXIT
  $SUDO mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/debs" "$work/root" \
    "$work/preferences.d"
  $SUDO touch "$work/status"
  apt_opts=(
    -o "Dir::State=$work" -o "Dir::State::Lists=$work/lists" -o "Dir::State::status=$work/status"
    -o "Dir::Cache=$work/cache" -o "Dir::Etc::PreferencesParts=$work/preferences.d"
    -o "Dir::Etc::Preferences=/dev/null"
    -o APT::Architecture=mipsel -o APT::Architectures::=mipsel
    -o APT::Sandbox::User=root
  )
  $SUDO apt-get "${apt_opts[@]}" update -qq
  (cd "$work/debs" && $SUDO apt-get "${apt_opts[@]}" download "${MIPSEL_PACKAGES[@]}")
  for deb in "$work"/debs/*.deb; do
    $SUDO dpkg-deb -x "$deb" "$work/root"
    echo "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" |
      $SUDO tee -a "$work/root/cvemu-packages.txt" >/dev/null
  done
  $SUDO rm -rf "$MIPSEL_SYSROOT"
  $SUDO mkdir -p "$(dirname "$MIPSEL_SYSROOT")"
  $SUDO mv "$work/root" "$MIPSEL_SYSROOT"
  $SUDO chmod 755 "$MIPSEL_SYSROOT"
fi
