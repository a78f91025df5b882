#!/usr/bin/env bash
# The handheld's architecture: builds the whole program, cv-headless and
# the tests for 32-bit little-endian MIPS (cmake/mipsel-linux-gnu.cmake with
# -DCV_HANDHELD=ON, against the sysroot's SDL 1.2 built by install-deps),
# runs the tests under qemu-mipsel-static (those needing X11 are not built
# there: no X11 in the sysroot), compares cv-headless with a native build's,
# then builds the handheld's archive (scripts/package-handheld.sh) and checks
# it (scripts/check-handheld-package.sh: listing, kind of program, the
# unpacked program reaching its main menu, the launcher).
#   scripts/test-mips.sh HOST_BUILD [cross-build-dir] [extra cmake options...]
# HOST_BUILD is an already built native build (scripts/test.sh makes one);
# the default cross build directory is build-mipsel/. CV_JOBS (default: the
# number of processors) limits the parallel compile and test jobs;
# CV_SKIP_INSTALL=1 skips the install.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 HOST_BUILD [cross-build-dir] [extra cmake options...]" >&2
  exit 2
fi
host_build=$1
build=${2:-$here/build-mipsel}
shift
shift || true
jobs=${CV_JOBS:-$(nproc)}
[ "${CV_SKIP_INSTALL:-0}" = 1 ] || bash "$here/scripts/install-deps.sh"
# With link-time optimisation, as the handheld's program is built: the test
# programs link without it (cv_link_plain), so it costs a few seconds.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mipsel-linux-gnu.cmake" -DCV_HANDHELD=ON "$@"
cmake --build "$build" --parallel "$jobs"
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)
CV_JOBS=$jobs bash "$here/scripts/compare-arch.sh" "$host_build" "$build"
archive=$(bash "$here/scripts/package-handheld.sh" "$build")
CV_EMULATOR=qemu-mipsel-static bash "$here/scripts/check-handheld-package.sh" "$archive" "$host_build"
