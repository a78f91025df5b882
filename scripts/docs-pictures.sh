#!/usr/bin/env bash
# Makes the README's pictures (docs/pictures/*.png) anew from the real
# program's screen, under Xvfb:
#   scripts/docs-pictures.sh [build-dir]
# Look at every picture before committing it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target cvemu x11_probe
python3 "$here/tools/docs_pictures.py" "$build/cvemu" "$build/tests/x11_probe" "$build/data" \
  "$here/docs/pictures"
rm -f "$here/docs/pictures/browser.png"
