#!/usr/bin/env bash
# Installs the dependencies, builds the emulator and starts it from the
# bundled data directory (build/data).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
build=$here/build
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"
cd "$build/data"
exec "$build/cvemu"
