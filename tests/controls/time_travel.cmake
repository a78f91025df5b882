# The play-time history runs the game in-process.
target_compile_definitions(controls_time_travel_test PRIVATE
  CV_GAME_ROM="${CMAKE_BINARY_DIR}/assets/game/glintfall.rom")
add_dependencies(controls_time_travel_test cv_bios cv_game)
