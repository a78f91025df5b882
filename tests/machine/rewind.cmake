# The rewind ring runs the game and every test cartridge in-process.
target_compile_definitions(machine_rewind_test PRIVATE
  CV_GAME_ROM="${CMAKE_BINARY_DIR}/assets/game/glintfall.rom")
add_dependencies(machine_rewind_test cv_bios cv_game cv_cart_text cv_cart_gfx1 cv_cart_gfx2
  cv_cart_multicolour cv_cart_midframe cv_cart_sprites cv_cart_sprites16 cv_cart_controller
  cv_cart_counter cv_cart_demo cv_cart_bank128 cv_cart_bank1m cv_cart_banknmi)

# Replays recorded in-process and played by cv-headless.
target_compile_definitions(machine_replay_test PRIVATE
  CV_HEADLESS_EXE="${cv_headless_command}"
  CV_GAME_ROM="${CMAKE_BINARY_DIR}/assets/game/glintfall.rom")
add_dependencies(machine_replay_test cv-headless cv_bios cv_game cv_cart_banknmi)
target_compile_definitions(machine_replay_test PRIVATE
  CV_CART_DIR="${CMAKE_BINARY_DIR}/assets/carts")
