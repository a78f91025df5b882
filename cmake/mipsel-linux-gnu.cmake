# Cross build for the handheld (32-bit little-endian MIPS) with Debian's
# mipsel cross compiler:
#   cmake -S . -B build-mipsel -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mipsel-linux-gnu.cmake -DCV_HANDHELD=ON
# Programs are linked statically, so they run under qemu-mipsel-static
# (set as the emulator: ctest runs the tests through it) and on the device
# without its libraries. zlib, libpng and minizip come from the sysroot that
# scripts/install-deps.sh unpacks from Debian's mipsel packages; the C and C++
# libraries from the cross compiler's own (/usr/mipsel-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE mipsel-linux-gnu)

if(NOT CV_MIPSEL_SYSROOT)
  if(DEFINED ENV{CV_MIPSEL_SYSROOT})
    set(CV_MIPSEL_SYSROOT $ENV{CV_MIPSEL_SYSROOT})
  else()
    set(CV_MIPSEL_SYSROOT /opt/cvemu-mipsel-sysroot)
  endif()
endif()
# try_compile projects read this file again and need the same value.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CV_MIPSEL_SYSROOT)

set(CMAKE_FIND_ROOT_PATH /usr/mipsel-linux-gnu ${CV_MIPSEL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (minizip) looks only at the sysroot's .pc files and prefixes
# their paths with it.
set(ENV{PKG_CONFIG_LIBDIR} ${CV_MIPSEL_SYSROOT}/usr/lib/mipsel-linux-gnu/pkgconfig:${CV_MIPSEL_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CV_MIPSEL_SYSROOT})

# 64-bit file offsets and directory cookies: a 32-bit program without them
# cannot list a directory whose entries carry 64-bit positions (ext4 under
# qemu-mipsel on a 64-bit host, large cards on the device); readdir fails.
set(CMAKE_C_FLAGS_INIT -D_FILE_OFFSET_BITS=64)
set(CMAKE_CXX_FLAGS_INIT -D_FILE_OFFSET_BITS=64)

# Static programs: find the static libraries only.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# The static libraries call one another (minizip and libpng call zlib,
# SDL_image calls SDL and libpng): linked as one group, their order on the
# command line never leaves a symbol unresolved.
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> -Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group")

find_program(CV_QEMU_MIPSEL qemu-mipsel-static)
if(CV_QEMU_MIPSEL)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CV_QEMU_MIPSEL})
endif()
