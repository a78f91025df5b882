#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs the whole test suite.
#   scripts/test.sh [build-dir] [extra cmake options...]
# The default build directory is build/ (Release). CV_JOBS (default: the
# number of processors) limits the parallel compile and test jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
build=${1:-$here/build}
shift || true
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
jobs=${CV_JOBS:-$(nproc)}
cmake --build "$build" --parallel "$jobs"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 600
