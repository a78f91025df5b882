#!/usr/bin/env bash
# Checks the handheld's archive (scripts/package-handheld.sh):
# - its listing: everything under cvemu/, the program and the launcher
#   executable, every file and folder a user needs present;
# - the program is a 32-bit little-endian MIPS executable, statically
#   linked (no interpreter, no shared library: nothing the archive does not
#   carry);
# - unpacked into an empty directory, its program under qemu-mipsel-static
#   with SDL's dummy video and audio drivers starts, shows the main menu
#   (the CVEMU_MENU_SHOT hook writes it) and ends with status 0, and the
#   menu it shows is the same picture as the host build's program shows;
# - the launcher starts the program from its own directory wherever it is
#   called from, passes its arguments on unchanged and returns its status.
#   scripts/check-handheld-package.sh ARCHIVE HOST_BUILD
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 ARCHIVE HOST_BUILD" >&2
  exit 2
fi
archive=$1
host_build=$(cd "$2" && pwd)
emulator=${CV_EMULATOR-qemu-mipsel-static}
work=$(mktemp -d /tmp/cv_package_check_XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-handheld-package: $*" >&2
  exit 1
}

# The listing.
tar -tzvf "$archive" >"$work/listing"
awk '{ print $6 }' "$work/listing" | sed 's,/$,,' | sort >"$work/names"
grep -v '^cvemu\(/\|$\)' "$work/names" && fail "entries outside cvemu/"
required=(cvemu/cvemu cvemu/cvemu.sh cvemu/INSTALL.txt cvemu/coleco.rom cvemu/default.rom
  cvemu/help.txt cvemu/splash.png cvemu/background.png cvemu/help.png cvemu/thumb.png
  cvemu/roms/glintfall.rom cvemu/set/default.set cvemu/graphics/default/keys.png
  cvemu/graphics/default/nums.png)
for d in roms save set kbd joy cht txt scr replay graphics graphics/default; do
  required+=("cvemu/$d")
done
for n in "${required[@]}"; do
  grep -qx "$n" "$work/names" || fail "$n missing from the archive"
done
for n in cvemu/cvemu cvemu/cvemu.sh; do
  awk -v n="$n" '$6 == n { print $1 }' "$work/listing" | grep -q '^-rwx' || fail "$n is not executable"
done
echo "listing: $(wc -l <"$work/names") entries, all under cvemu/, none missing"

# The program's kind.
mkdir "$work/card"
tar -xzf "$archive" -C "$work/card"
program=$work/card/cvemu/cvemu
header=$(readelf -hW "$program")
grep -q 'Class:[[:space:]]*ELF32' <<<"$header" || fail "the program is not a 32-bit ELF file"
grep -q 'Data:.*little endian' <<<"$header" || fail "the program is not little-endian"
grep -q 'Machine:[[:space:]]*MIPS' <<<"$header" || fail "the program is not for MIPS"
grep -q 'Type:[[:space:]]*EXEC' <<<"$header" || fail "the program is not an executable"
readelf -lW "$program" | grep -q 'INTERP' && fail "the program needs a dynamic loader"
readelf -dW "$program" | grep -q 'NEEDED' && fail "the program needs shared libraries"
echo "program: 32-bit little-endian MIPS executable, statically linked"

# The unpacked program reaches its main menu and ends cleanly.
run_shot() {  # program directory, shot, command...
  local dir=$1 shot=$2
  shift 2
  (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CVEMU_MENU_SHOT=$shot "$@")
}
status=0
run_shot "$work/card/cvemu" "$work/menu-mips.png" $emulator ./cvemu || status=$?
[ $status -eq 0 ] || fail "the unpacked program ended with status $status"
[ -s "$work/menu-mips.png" ] || fail "the unpacked program wrote no main menu shot"
mkdir "$work/host"
cp -r "$host_build/data/." "$work/host/"
run_shot "$work/host" "$work/menu-host.png" "$host_build/cvemu" || fail "the host build's program failed"
cmp -s "$work/menu-mips.png" "$work/menu-host.png" ||
  fail "the main menu differs from the host build's"
echo "run: the unpacked program showed the main menu (the host build's picture) and ended with status 0"

# The launcher, with a stand-in program that records where and how it ran.
cp -r "$work/card" "$work/launch"
cat >"$work/launch/cvemu/cvemu" <<'STANDIN'
#!/bin/sh
pwd >ran.txt
for a in "$@"; do printf '[%s]\n' "$a" >>ran.txt; done
exit 3
STANDIN
status=0
(cd / && sh "$work/launch/cvemu/cvemu.sh" "roms/a game.rom" --x) </dev/null || status=$?
[ $status -eq 3 ] || fail "the launcher returned $status, not the program's 3"
# A relative FILE is named from where the launcher was started (here /).
printf '%s\n[/roms/a game.rom]\n[--x]\n' "$work/launch/cvemu" | cmp -s - "$work/launch/cvemu/ran.txt" ||
  fail "the launcher did not start the program from its directory with its arguments"
echo "launcher: starts the program in its own directory, passes the arguments (a relative FILE made absolute), returns the status"
