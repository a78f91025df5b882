# Golden frames: our test cartridges run in cv-headless for fixed frame
# counts; the frame's hash must match the expected picture in
# tests/machine/golden/. Run with CV_UPDATE_GOLDEN=1 in the environment to
# rewrite the expected pictures, then look at every changed PNG before
# committing it.
set(CV_GOLDEN_CARTS text gfx1 gfx2 multicolour midframe sprites sprites16 controller demo)
set(golden_deps cv-headless cv_bios cv_bios_pal)
foreach(c ${CV_GOLDEN_CARTS})
  list(APPEND golden_deps cv_cart_${c})
endforeach()
# The video chip's test cartridges (tests/machine/carts_video), assembled
# into assets/carts/video/: not bundled in roms/, named "video/<name>".
set(CV_VIDEO_CARTS magnify8 magnify16 sprite_status)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/assets/carts/video)
foreach(c ${CV_VIDEO_CARTS})
  cv_assemble(cv_video_cart_${c}
    SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/machine/carts_video/${c}.asm
    OUTPUT ${CMAKE_BINARY_DIR}/assets/carts/video/${c}.rom
    PAD 8192
    INCLUDES ${PROJECT_SOURCE_DIR}/assets/carts
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/carts/header.inc ${PROJECT_SOURCE_DIR}/assets/carts/lib.inc)
  list(APPEND golden_deps cv_video_cart_${c})
endforeach()
cv_add_gtest(machine_golden
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/golden_frames.cpp
  LIBS cv_headless_png cv_machine
  DEPENDS ${golden_deps}
  LABEL e2e)
target_compile_definitions(machine_golden PRIVATE
  CV_HEADLESS_EXE="${cv_headless_command}"
  CV_CART_DIR="${CMAKE_BINARY_DIR}/assets/carts"
  CV_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/machine/golden"
  CV_BIOS_PAL="${CMAKE_BINARY_DIR}/assets/coleco_pal.rom")

# The replacement BIOS, run in-process: its interface and its reset.
cv_add_gtest(machine_bios
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/bios_rom.cpp
  LIBS cv_machine
  DEPENDS cv_bios cv_bios_pal)
target_compile_definitions(machine_bios PRIVATE
  CV_BIOS_PAL="${CMAKE_BINARY_DIR}/assets/coleco_pal.rom")

# The headless runner's command line: usage, bad files, exit status.
cv_add_gtest(machine_headless_cli
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/headless_cli.cpp
  LIBS cv_machine
  DEPENDS cv-headless cv_bios cv_cart_demo cv_cart_controller cv_cart_banknmi
  LABEL e2e)
target_compile_definitions(machine_headless_cli PRIVATE
  CV_HEADLESS_EXE="${cv_headless_command}"
  CV_CART_DIR="${CMAKE_BINARY_DIR}/assets/carts")

# The status read by a program in the middle of a frame, run in-process.
cv_add_gtest(machine_video_cart
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/video_cart.cpp
  LIBS cv_machine
  DEPENDS cv_bios cv_video_cart_sprite_status)
target_compile_definitions(machine_video_cart PRIVATE
  CV_VIDEO_CART_DIR="${CMAKE_BINARY_DIR}/assets/carts/video")
