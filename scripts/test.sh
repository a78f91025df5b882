#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs the whole test suite.
#   scripts/test.sh [build-dir] [extra cmake options...]
# The default build directory is build/ (Release).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
build=${1:-$here/build}
shift || true
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
