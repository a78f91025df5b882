#!/usr/bin/env bash
# Installs the dependencies, builds the emulator and starts it from the
# bundled data directory (build/data), with the arguments given:
#   scripts/run.sh [FILE | --help | --version]
# A FILE's path relative to where this was started is made absolute before
# the change to the data directory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
build=$here/build
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"
args=()
for a in "$@"; do
  case $a in
    /* | -*) args+=("$a") ;;
    *) args+=("$PWD/$a") ;;
  esac
done
cd "$build/data"
exec "$build/cvemu" ${args[@]+"${args[@]}"}
