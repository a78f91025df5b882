# cv-headless: the machine with no display and no sound device, for tests,
# scripts and benchmarks. Links only the core and libpng.
add_executable(cv-headless
  ${CMAKE_CURRENT_LIST_DIR}/cv_headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cv_headless_png.cpp)
target_link_libraries(cv-headless PRIVATE cv_machine cv_z80 PNG::PNG cv_input_script)

# The input-script reader alone, for its tests (and fuzzing).
add_library(cv_input_script STATIC ${CMAKE_CURRENT_LIST_DIR}/input_script.cpp)
target_include_directories(cv_input_script PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# The PNG helpers alone, for the golden-frame tests.
add_library(cv_headless_png STATIC ${CMAKE_CURRENT_LIST_DIR}/cv_headless_png.cpp)
target_include_directories(cv_headless_png PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(cv_headless_png PUBLIC cv_machine PNG::PNG)

# Benchmarks of the whole machine (not tests): the demo cartridge with no
# pacing. `bench_headless` prints emulated frames per second;
# `bench_headless_callgrind` counts host instructions per emulated frame
# (total instructions of a 2000-frame run, start-up included, / 2000).
# Goal: at least 5000 frames per second on one core and at most 600 000
# instructions per NTSC frame, line rendering included.
# Measured on the development machine (x86-64, our BIOS and demo):
#   Release with LTO:    about 16 600 frames per second, 401 000 instructions
#                        per frame before bank-switched cartridges, 464 000
#                        since (the demo spends its frame in a loop of memory
#                        reads, each one comparison dearer; the bundled game
#                        went from 195 800 to 201 200);
#   Release without LTO: about 11 000 frames per second, 470 000 instructions
#                        per frame (Graphics I lines about 150 000, sprites
#                        about 55 000, the rest the processor and its bus).
add_custom_target(bench_headless
  COMMAND cv-headless --bios ${CV_DATA_DIR}/coleco.rom --cart ${CMAKE_BINARY_DIR}/assets/carts/demo.rom --frames 20000
  DEPENDS cv-headless cv_bios cv_cart_demo
  USES_TERMINAL)
find_program(VALGRIND valgrind)
if(VALGRIND)
  add_custom_target(bench_headless_callgrind
    COMMAND sh -c "${VALGRIND} --tool=callgrind --callgrind-out-file=${CMAKE_BINARY_DIR}/headless.callgrind $<TARGET_FILE:cv-headless> --bios ${CV_DATA_DIR}/coleco.rom --cart ${CMAKE_BINARY_DIR}/assets/carts/demo.rom --frames 2000 2>&1 | sed -n 's/.*Collected : \\([0-9]*\\).*/\\1/p' | awk '{ printf \"instructions per frame: %d\\n\", $1 / 2000 }'"
    DEPENDS cv-headless cv_bios cv_cart_demo
    USES_TERMINAL
    VERBATIM)
endif()

# The rewind ring's cost: host instructions per frame of a 2000-frame run of
# the bundled game, of the Graphics II cartridge and of the Graphics II
# benchmark cartridge (when the tests have built it), without and with the
# ring taking its states (--rewind 60). Goal: under 10 % more per frame, and
# under about 7 000 more, as the frame itself gets cheaper. Measured
# (x86-64, LTO): game 85 067 -> 90 245 (+5 178), Graphics II
# 23 466 -> 25 623 (+2 157), bench_gfx2 117 847 -> 121 883 (+4 036; it was
# +34 500 when every second was compressed). Most of it is comparing the
# RAM, the VRAM regions the video chip counts a change in and the sections
# with the state before; the game's
# differences (some 240 bytes a state) are not worth zlib's 70
# instructions a byte.
if(VALGRIND)
  set(rewind_bench_script "")
  foreach(cart ${CMAKE_BINARY_DIR}/assets/game/glintfall.rom ${CMAKE_BINARY_DIR}/assets/carts/gfx2.rom
               ${CMAKE_BINARY_DIR}/assets/carts/bench/bench_gfx2.rom)
    foreach(ring "" "--rewind 60")
      string(APPEND rewind_bench_script
        "[ -f ${cart} ] && printf '%s %s: ' $(basename ${cart}) '${ring}' && ${VALGRIND} --tool=callgrind --callgrind-out-file=/dev/null $<TARGET_FILE:cv-headless> --bios ${CV_DATA_DIR}/coleco.rom --cart ${cart} --frames 2000 ${ring} 2>&1 | sed -n 's/.*Collected : \\([0-9]*\\).*/\\1/p' | awk '{ printf \"%d instructions per frame\\n\", $1 / 2000 }'; ")
    endforeach()
  endforeach()
  add_custom_target(bench_headless_rewind_callgrind
    COMMAND sh -c "${rewind_bench_script}"
    DEPENDS cv-headless cv_bios cv_game cv_cart_gfx2
    USES_TERMINAL
    VERBATIM)
endif()
