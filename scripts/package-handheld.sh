#!/usr/bin/env bash
# The archive a handheld user unpacks onto the device's card: one folder,
# cvemu/, with the program (stripped), the bundled data directory (BIOS,
# default.rom, roms/, graphics/, pictures, help.txt, set/ and the empty
# folders the program writes into), the launcher cvemu.sh and INSTALL.txt
# (assets/handheld/).
#   scripts/package-handheld.sh CROSS_BUILD [OUT_DIR]
# CROSS_BUILD is a built handheld build (cmake/mipsel-linux-gnu.cmake with
# -DCV_HANDHELD=ON); the archive, cvemu-handheld-<version>.tar.gz, goes to
# OUT_DIR (default: CROSS_BUILD) and its path is printed. The archive is
# the same bytes for the same inputs (names sorted, owner root, times those
# of the last commit).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 CROSS_BUILD [OUT_DIR]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
out=$(cd "${2:-$build}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
for f in cvemu data/coleco.rom data/default.rom; do
  [ -f "$build/$f" ] || { echo "$build/$f is not built" >&2; exit 1; }
done
archive=$out/cvemu-handheld-$version.tar.gz
stage=$(mktemp -d /tmp/cv_package_XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/cvemu"
cp -r "$build/data/." "$stage/cvemu/"
mipsel-linux-gnu-strip -o "$stage/cvemu/cvemu" "$build/cvemu"
install -m 755 "$here/assets/handheld/cvemu.sh" "$stage/cvemu/cvemu.sh"
install -m 644 "$here/assets/handheld/INSTALL.txt" "$stage/cvemu/INSTALL.txt"
chmod -R u=rwX,go=rX "$stage/cvemu"
chmod 755 "$stage/cvemu/cvemu"
stamp=$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 0)
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
  -cf - cvemu | gzip -9n >"$archive.tmp"
mv "$archive.tmp" "$archive"
echo "$archive"
