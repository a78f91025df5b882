#!/usr/bin/env bash
# Installs every build, test and run dependency from Debian 12's archive.
# Idempotent: packages already present are not downloaded again, and when
# nothing is missing apt-get is not called at all.
#   install-deps.sh [--budget]
# --budget also installs what scripts/mips-budget.sh needs: qemu's dynamic
# user-mode emulators (the static ones cannot load plugins) and the plugin
# interface header from Debian's qemu source package of the same version.
set -euo pipefail
budget=0
[ "${1:-}" = --budget ] && budget=1

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libpng-dev zlib1g-dev libminizip-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  z80asm
  valgrind  # the frame benchmarks under callgrind (machine_bench_frames)
  xvfb xdotool x11-utils xauth
  clang-format python3
  clang-14 libclang-rt-14-dev
  # The handheld's architecture: cross compiler and user-mode emulator.
  g++-mipsel-linux-gnu qemu-user-static
)

# The mipsel libraries the core links (zlib, libpng, minizip): Debian's
# mipsel -dev packages, unpacked into a sysroot of their own that
# cmake/mipsel-linux-gnu.cmake uses. Only their static libraries and
# headers are used. They are fetched by a private apt instance (its own
# package lists, cache and architecture, the host's sources and keys), so
# the host's dpkg database and architecture list stay untouched: installing
# them through multiarch would have to hold the amd64 and mipsel copies of
# these libraries, and of libc6, at one version, and upgrades the host's
# whenever the archive is newer than what is installed.
MIPSEL_SYSROOT=${CV_MIPSEL_SYSROOT:-/opt/cvemu-mipsel-sysroot}
MIPSEL_PACKAGES=(zlib1g-dev libpng-dev libminizip-dev)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

[ $budget = 1 ] && PACKAGES+=(qemu-user)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sysroot holds a list of the packages unpacked into it, written last;
# it is complete when that list names every wanted package.
sysroot_complete() {
  local stamp=$MIPSEL_SYSROOT/cvemu-packages.txt p
  [ -f "$stamp" ] || return 1
  for p in "${MIPSEL_PACKAGES[@]}"; do
    grep -q "^$p " "$stamp" || return 1
  done
}

if ! sysroot_complete; then
  work=$($SUDO mktemp -d /tmp/cvemu-mipsel-apt.XXXXXX)
  trap '$SUDO rm -rf "$work"' EXIT
  $SUDO mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/debs" "$work/root" \
    "$work/preferences.d"
  $SUDO touch "$work/status"
  apt_opts=(
    -o "Dir::State=$work" -o "Dir::State::Lists=$work/lists" -o "Dir::State::status=$work/status"
    -o "Dir::Cache=$work/cache" -o "Dir::Etc::PreferencesParts=$work/preferences.d"
    -o "Dir::Etc::Preferences=/dev/null"
    -o APT::Architecture=mipsel -o APT::Architectures::=mipsel
    -o APT::Sandbox::User=root
  )
  $SUDO apt-get "${apt_opts[@]}" update -qq
  (cd "$work/debs" && $SUDO apt-get "${apt_opts[@]}" download "${MIPSEL_PACKAGES[@]}")
  for deb in "$work"/debs/*.deb; do
    $SUDO dpkg-deb -x "$deb" "$work/root"
    echo "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" |
      $SUDO tee -a "$work/root/cvemu-packages.txt" >/dev/null
  done
  $SUDO rm -rf "$MIPSEL_SYSROOT"
  $SUDO mkdir -p "$(dirname "$MIPSEL_SYSROOT")"
  $SUDO mv "$work/root" "$MIPSEL_SYSROOT"
  $SUDO chmod 755 "$MIPSEL_SYSROOT"
  $SUDO rm -rf "$work"
fi

# SDL 1.2 and SDL_image 1.2 for the handheld, built from Debian's source
# packages of the versions the desktop build uses, with the cross compiler,
# as static libraries installed into the sysroot (prefix $MIPSEL_SYSROOT/usr,
# so their sdl-config and .pc files point there). SDL gets the drivers the
# device has and the test drivers: framebuffer console and dummy video; OSS,
# disk and dummy audio; the Linux joystick and input events. No X11, ALSA,
# PulseAudio or dynamic loading (the programs are static). SDL_image gets the
# PNG loader alone: every picture the program loads is a PNG, checked as one
# before it is decoded. Built once per sysroot: cvemu-sdl.txt, written last,
# names what was built; a second run finds it and skips the build.
SDL_STAMP=$MIPSEL_SYSROOT/cvemu-sdl.txt
SDL_SOURCES=()
for p in libsdl1.2-dev libsdl-image1.2-dev; do
  SDL_SOURCES+=("$(dpkg-query -W -f='${source:Package}=${source:Version}' "$p")")
done

sdl_complete() {
  local s
  [ -f "$SDL_STAMP" ] || return 1
  for s in "${SDL_SOURCES[@]}"; do
    grep -q "^${s/=/ } " "$SDL_STAMP" || return 1
  done
}

# Unpacks source package $1 (name=version) from the downloaded files in the
# current directory into ./$2 and prints how: "debian" with Debian's patches
# applied, "upstream" when the archive lacks the package's Debian part and
# only the original tarball (its checksum checked by apt against the signed
# index) could be fetched.
unpack_source() {
  local name=${1%%=*} version=${1#*=} upstream=${1#*=}
  upstream=${upstream#*:}
  upstream=${upstream%-*}
  if ls "${name}_${version#*:}".debian.tar.* >/dev/null 2>&1; then
    dpkg-source --no-check -x "${name}_${version#*:}.dsc" "$2" >/dev/null
    echo debian
  else
    mkdir "$2"
    tar -xf "${name}_${upstream}".orig.tar.* -C "$2" --strip-components=1
    echo upstream
  fi
}

if ! sdl_complete; then
  sdl_start=$(date +%s)
  sdl_jobs=${CV_JOBS:-$(nproc)}
  swork=$($SUDO mktemp -d /tmp/cvemu-mipsel-sdl.XXXXXX)
  trap '$SUDO rm -rf "$swork"' EXIT
  $SUDO mkdir -p "$swork/lists/partial" "$swork/cache/archives/partial" "$swork/src" \
    "$swork/sources.list.d"
  $SUDO touch "$swork/status"
  # The host's archive entries with their source twins (deb-src), which
  # the host's own lists may not have.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" | $SUDO tee "$swork/sources.list.d/${f##*/}" >/dev/null
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" |
      $SUDO tee "$swork/sources.list.d/$(basename "$f" .list)-src.list" >/dev/null
  done
  src_opts=(
    -o "Dir::State=$swork" -o "Dir::State::Lists=$swork/lists" -o "Dir::State::status=$swork/status"
    -o "Dir::Cache=$swork/cache" -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$swork/sources.list.d" -o APT::Sandbox::User=root
  )
  $SUDO apt-get "${src_opts[@]}" update -qq
  # A package whose Debian part is missing from the archive still leaves
  # its .dsc and original tarball behind; unpack_source tells which.
  (cd "$swork/src" && $SUDO apt-get "${src_opts[@]}" source --download-only -qq "${SDL_SOURCES[@]}") ||
    echo "install-deps: not every source file could be fetched; building from what arrived" >&2
  cd "$swork/src"
  sdl_how=$(unpack_source "${SDL_SOURCES[0]}" sdl)
  image_how=$(unpack_source "${SDL_SOURCES[1]}" sdl_image)
  cross=(--host=mipsel-linux-gnu --build="$(gcc -dumpmachine)" --prefix="$MIPSEL_SYSROOT/usr"
    --libdir="$MIPSEL_SYSROOT/usr/lib/mipsel-linux-gnu" --disable-shared --enable-static)
  export PKG_CONFIG_LIBDIR=$MIPSEL_SYSROOT/usr/lib/mipsel-linux-gnu/pkgconfig:$MIPSEL_SYSROOT/usr/share/pkgconfig
  export PKG_CONFIG_SYSROOT_DIR=$MIPSEL_SYSROOT
  (cd sdl && $SUDO env CC=mipsel-linux-gnu-gcc CFLAGS="-O2" ./configure "${cross[@]}" --disable-rpath \
    --disable-video-x11 --disable-dga --disable-video-dga --disable-video-opengl \
    --disable-video-directfb --disable-video-svga --disable-video-ggi --disable-video-aalib \
    --disable-video-caca --disable-video-ps2gs --disable-video-ps3 --disable-video-photon \
    --disable-video-nanox --disable-video-qtopia --disable-video-picogui --disable-input-tslib \
    --enable-video-fbcon --enable-video-dummy \
    --disable-alsa --disable-pulseaudio --disable-esd --disable-arts --disable-nas \
    --enable-oss --enable-diskaudio --enable-dummyaudio \
    --disable-loadso --disable-sdl-dlopen >configure.out 2>&1 &&
    $SUDO make -j"$sdl_jobs" >make.out 2>&1 && $SUDO make install >install.out 2>&1) ||
    { tail -n 40 sdl/config.log sdl/*.out >&2; exit 1; }
  # The sysroot's own (mipsel) SDL, not the host's, for SDL_image.
  (cd sdl_image && $SUDO env CC=mipsel-linux-gnu-gcc CFLAGS="-O2" \
    SDL_CONFIG="$MIPSEL_SYSROOT/usr/bin/sdl-config" ./configure "${cross[@]}" \
    --disable-sdltest --enable-png --disable-png-shared \
    --disable-bmp --disable-gif --disable-jpg --disable-lbm --disable-pcx --disable-pnm \
    --disable-tga --disable-tif --disable-xcf --disable-xpm --disable-xv --disable-webp \
    >configure.out 2>&1 && $SUDO make -j"$sdl_jobs" >make.out 2>&1 && $SUDO make install >install.out 2>&1) ||
    { tail -n 40 sdl_image/config.log sdl_image/*.out >&2; exit 1; }
  cd /
  {
    echo "${SDL_SOURCES[0]/=/ } $sdl_how"
    echo "${SDL_SOURCES[1]/=/ } $image_how"
  } | $SUDO tee "$SDL_STAMP.tmp" >/dev/null
  $SUDO mv "$SDL_STAMP.tmp" "$SDL_STAMP"
  $SUDO rm -rf "$swork"
  echo "install-deps: SDL 1.2 ($sdl_how) and SDL_image 1.2 ($image_how) built for mipsel in" \
    "$(($(date +%s) - sdl_start)) s"
fi

# The plugin interface header for the instruction counter (--budget), from
# the qemu source package the installed emulators were built from.
QEMU_PLUGIN_DIR=${CV_QEMU_PLUGIN_DIR:-/opt/cvemu-qemu-plugin}
if [ $budget = 1 ]; then
  qemu_source=$(dpkg-query -W -f='${source:Package}=${source:Version}' qemu-user)
  if [ "$(cat "$QEMU_PLUGIN_DIR/source.txt" 2>/dev/null)" != "$qemu_source" ]; then
    qwork=$($SUDO mktemp -d /tmp/cvemu-qemu-src.XXXXXX)
    trap '$SUDO rm -rf "$qwork"' EXIT
    $SUDO mkdir -p "$qwork/lists/partial" "$qwork/cache/archives/partial" "$qwork/src" \
      "$qwork/sources.list.d"
    $SUDO touch "$qwork/status"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" | $SUDO tee "$qwork/sources.list.d/${f##*/}" >/dev/null
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" |
        $SUDO tee "$qwork/sources.list.d/$(basename "$f" .list)-src.list" >/dev/null
    done
    q_opts=(
      -o "Dir::State=$qwork" -o "Dir::State::Lists=$qwork/lists" -o "Dir::State::status=$qwork/status"
      -o "Dir::Cache=$qwork/cache" -o "Dir::Etc::SourceList=/dev/null"
      -o "Dir::Etc::SourceParts=$qwork/sources.list.d" -o APT::Sandbox::User=root
    )
    $SUDO apt-get "${q_opts[@]}" update -qq
    (cd "$qwork/src" && $SUDO apt-get "${q_opts[@]}" source --download-only -qq "$qemu_source")
    $SUDO tar -xJf "$qwork"/src/qemu_*.orig.tar.xz -C "$qwork/src" --wildcards '*/include/qemu/qemu-plugin.h'
    $SUDO mkdir -p "$QEMU_PLUGIN_DIR"
    $SUDO cp "$qwork"/src/qemu-*/include/qemu/qemu-plugin.h "$QEMU_PLUGIN_DIR/"
    echo "$qemu_source" | $SUDO tee "$QEMU_PLUGIN_DIR/source.txt" >/dev/null
    $SUDO rm -rf "$qwork"
  fi
fi
