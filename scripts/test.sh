#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs the whole test suite.
#   scripts/test.sh [build-dir] [extra cmake options...]
# The default build directory is build/ (Release). CV_JOBS (default: the
# number of processors) limits the parallel compile and test jobs;
# CV_SKIP_INSTALL=1 skips the install (CI installs once, first).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ "${CV_SKIP_INSTALL:-0}" = 1 ] || bash "$here/scripts/install-deps.sh"
build=${1:-$here/build}
shift || true
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
jobs=${CV_JOBS:-$(nproc)}
cmake --build "$build" --parallel "$jobs"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 600
