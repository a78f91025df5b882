# Our game cartridge (assets/game): golden frames of the title and of a
# scripted play-through, a save state that continues identically, and a
# write guard over random input.

# Golden frames and save states, through cv-headless.
cv_add_gtest(machine_game_frames
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/game_frames.cpp
  LIBS cv_headless_png cv_machine
  DEPENDS cv-headless cv_bios cv_game
  LABEL e2e)
target_compile_definitions(machine_game_frames PRIVATE
  CV_HEADLESS_EXE="${cv_headless_command}"
  CV_GAME_ROM="${CMAKE_BINARY_DIR}/assets/game/glintfall.rom"
  CV_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/machine/golden")

# The write guard: the processor's store, port-write and read callbacks
# are wrapped by the linker (their C++ names), so that the test sees every
# access before the machine does. Link-time optimisation could inline a
# callback into the processor core past the wrap; a test program links the
# libraries' machine code as compiled, in which each callback is a call.
cv_add_gtest(machine_game_guard
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/game_guard.cpp
  LIBS cv_machine
  DEPENDS cv_bios cv_game)
target_compile_definitions(machine_game_guard PRIVATE CV_GAME_ROM="${CMAKE_BINARY_DIR}/assets/game/glintfall.rom")
target_link_options(machine_game_guard PRIVATE
  -Wl,--wrap=_Z9z80_writeth -Wl,--wrap=_Z7z80_outth -Wl,--wrap=_Z8z80_readt
  -Wl,--wrap=_Z14z80_read_plaint)
