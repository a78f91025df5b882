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
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
