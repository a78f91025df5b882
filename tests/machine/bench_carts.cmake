# Benchmark cartridges (tests/machine/carts_bench), one per screen mode with
# 32 moving sprites, and the bundled game: host instructions per frame under
# callgrind (bench_frames.sh). Run once by the suite without a bound, a few
# frames each; with CV_BENCHMARKS, not in cross builds (valgrind runs on
# the host only) nor under the sanitizers.
# Measured on the development machine (x86-64, GCC 12, Release with LTO),
# host instructions per frame; line renderer per pixel of 256 x 192:
#   bench_gfx1   146 000 (renderer 1.56 per pixel, sprites 38 000)
#   bench_gfx2   162 000 (1.42, sprites 61 000)
#   bench_multicolour 149 000 (1.17, magnified sprites 59 000)
#   bench_text   110 000 (1.60)
#   the bundled game's title 128 000 (1.42, sprites 10 000); before the
#   renderer's tables and the per-frame sprite lists it was 194 000 (2.78).
# 26 Dec 2026, with the sound chips' timed write queue and the faster bus
# and processor: bench_gfx1 150 000, bench_gfx2 166 000, bench_multicolour
# 153 000, bench_text 115 000, the bundled game 128 000 (renderer figures
# unchanged). The bus and processor changes alone took the game from
# 125 700 to 117 500 and bench_gfx2 from 160 800 to 157 500.
# 26 Dec 2026, the processor's plain-read build, byte-stored register
# halves, table flags and inlined port writes (before -> after): bench_gfx1
# 145 600 -> 139 300, bench_gfx2 161 600 -> 155 400, bench_multicolour
# 148 300 -> 142 000, bench_text 109 900 -> 103 600, the bundled game
# 123 700 -> 116 000 (100 frames), the demo cartridge 311 200 -> 222 000.
# With lines kept while nothing they are drawn from changes (render.cpp),
# on the tree above (before -> after): bench_gfx1 139 300 -> 85 800
# (renderer 1.56 -> 0.15 per pixel), bench_gfx2 155 300 -> 115 100 (1.42
# -> 0.15), bench_multicolour 142 000 -> 113 700 (1.17 -> 0.14),
# bench_text 103 600 -> 30 700 (1.60 -> 0.11), the bundled game 116 400 ->
# 81 500 (1.42 -> 0.70: about 40 % of its lines change in each frame).
# Every line drawn in every frame (bench_gfx1_flip, bench_gfx2_flip: the
# names shown from two tables in turn): 139 400 -> 135 400 (1.56 -> 1.26)
# and 155 500 -> 168 200 (1.42 -> 1.38; the sprites' saving of what they
# cover costs more than the renderer saves there).
set(CV_BENCH_CARTS gfx1 gfx2 multicolour text gfx1_flip gfx2_flip)
set(CV_BENCH_CART_DIR ${CMAKE_BINARY_DIR}/assets/carts/bench)
file(MAKE_DIRECTORY ${CV_BENCH_CART_DIR})
set(bench_cart_targets "")
foreach(c ${CV_BENCH_CARTS})
  cv_assemble(cv_bench_cart_${c}
    SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/machine/carts_bench/bench_${c}.asm
    OUTPUT ${CV_BENCH_CART_DIR}/bench_${c}.rom
    PAD 8192
    INCLUDES ${PROJECT_SOURCE_DIR}/assets/carts
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/carts/header.inc ${PROJECT_SOURCE_DIR}/assets/carts/lib.inc)
  list(APPEND bench_cart_targets cv_bench_cart_${c})
endforeach()
find_program(VALGRIND valgrind)
if(CV_BENCHMARKS AND VALGRIND AND NOT CMAKE_CROSSCOMPILING AND NOT CV_SANITIZE)
  set(bench_cmds "")
  foreach(c ${CV_BENCH_CARTS})
    string(APPEND bench_cmds
      "sh ${CMAKE_CURRENT_SOURCE_DIR}/machine/bench_frames.sh $<TARGET_FILE:cv-headless> ${CV_DATA_DIR}/coleco.rom ${CV_BENCH_CART_DIR}/bench_${c}.rom 30 && ")
  endforeach()
  string(APPEND bench_cmds
    "sh ${CMAKE_CURRENT_SOURCE_DIR}/machine/bench_frames.sh $<TARGET_FILE:cv-headless> ${CV_DATA_DIR}/coleco.rom ${CMAKE_BINARY_DIR}/assets/game/glintfall.rom 100")
  add_test(NAME machine_bench_frames COMMAND sh -c "${bench_cmds}")
  set_tests_properties(machine_bench_frames PROPERTIES LABELS bench COST 20)
  add_custom_target(cv_bench_carts ALL DEPENDS ${bench_cart_targets})
  add_dependencies(cv_bench_carts cv-headless cv_bios cv_game)
endif()
