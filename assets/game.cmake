# Our game, Glintfall, assembled at build time into
# <build>/assets/game/glintfall.rom and bundled twice in the data
# directory: as default.rom (what the program starts with) and as
# roms/glintfall.rom (to load again from the file browser).
set(CV_GAME_DIR ${CMAKE_BINARY_DIR}/assets/game)
set(CV_GAME_ROM ${CV_GAME_DIR}/glintfall.rom)
file(MAKE_DIRECTORY ${CV_GAME_DIR})
cv_assemble(cv_game
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/game/glintfall.asm
  OUTPUT ${CV_GAME_ROM}
  PAD 8192
  INCLUDES ${CMAKE_CURRENT_LIST_DIR}/bios
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/bios/font.inc)
add_custom_command(
  OUTPUT ${CV_DATA_DIR}/default.rom ${CV_DATA_DIR}/roms/glintfall.rom
  COMMAND ${CMAKE_COMMAND} -E copy ${CV_GAME_ROM} ${CV_DATA_DIR}/default.rom
  COMMAND ${CMAKE_COMMAND} -E copy ${CV_GAME_ROM} ${CV_DATA_DIR}/roms/glintfall.rom
  DEPENDS ${CV_GAME_ROM}
  COMMENT "Bundling Glintfall as default.rom and roms/glintfall.rom")
add_custom_target(cv_default_rom ALL DEPENDS ${CV_DATA_DIR}/default.rom ${CV_DATA_DIR}/roms/glintfall.rom)
