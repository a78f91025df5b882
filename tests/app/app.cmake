# The start-up tests run the real program with the bundled keypad skin.
add_dependencies(app_startup_exit_test cvemu cv_pictures)
add_dependencies(app_command_line_test cvemu cv_pictures)
add_dependencies(app_start_file_test cv_pictures)
add_dependencies(app_startup_game_files_test cv_pictures)
add_dependencies(app_menu_shot_test cvemu cv_pictures)

# End to end under Xvfb with real key events: the real program from a copy
# of the bundled data directory shows the splash, the main menu, the game
# with its picture and sound, the keypad, the menu again, and ends through
# the menu's Exit. A second run plays the tone test cartridge as the default
# game, so that the sound is always checked.
find_package(X11)
find_program(PYTHON3 python3)
find_program(XVFB Xvfb)
find_program(XDOTOOL xdotool)
if(X11_FOUND AND XVFB AND XDOTOOL)
  add_executable(x11_probe ${CMAKE_CURRENT_SOURCE_DIR}/app/x11_probe.cpp)
  cv_link_plain(x11_probe)
  target_include_directories(x11_probe PRIVATE ${PROJECT_SOURCE_DIR}/src ${X11_INCLUDE_DIR} ${SDL_IMAGE_INCLUDE_DIRS})
  target_link_libraries(x11_probe PRIVATE ${X11_LIBRARIES} SDL::SDL ${SDL_IMAGE_LIBRARIES})
  add_dependencies(x11_probe cvemu cv_pictures)
  # One run of e2e_xvfb.sh; its environment (a list) picks the cartridge
  # and the checks.
  function(cv_add_e2e_xvfb name environment)
    add_test(NAME ${name}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e_xvfb.sh
        $<TARGET_FILE:cvemu> $<TARGET_FILE:x11_probe> ${CV_DATA_DIR})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS e2e COST 15)
    if(environment)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    endif()
  endfunction()
  cv_add_e2e_xvfb(app_e2e_xvfb "")
  if(TARGET sound_tone_rom)
    add_dependencies(x11_probe sound_tone_rom)
    cv_add_e2e_xvfb(app_e2e_xvfb_sound
      "CV_E2E_CARTRIDGE=${CMAKE_CURRENT_BINARY_DIR}/carts_sound/tone.rom;CV_E2E_NEED_SOUND=1")
  endif()
  # A third run plays the pulse cartridge with a card's clock under the
  # disk audio driver (card_clock.c) and checks the pulses and the latency
  # in what the driver wrote (pulse_check.py). The preloaded library stays
  # free of the sanitizers, whose runtime must come first.
  if(TARGET sound_pulses_rom AND PYTHON3)
    add_library(card_clock MODULE ${CMAKE_CURRENT_SOURCE_DIR}/app/card_clock.c)
    target_compile_options(card_clock PRIVATE -fno-sanitize=all)
    target_link_options(card_clock PRIVATE -fno-sanitize=all)
    target_link_libraries(card_clock PRIVATE dl pthread)
    add_dependencies(x11_probe sound_pulses_rom card_clock)
    cv_add_e2e_xvfb(app_e2e_xvfb_pulses
      "CV_E2E_CARTRIDGE=${CMAKE_CURRENT_BINARY_DIR}/carts_sound/pulses.rom;CV_E2E_NEED_SOUND=1;CV_E2E_CARD_CLOCK=$<TARGET_FILE:card_clock>;CV_E2E_PULSE_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/pulse_check.py;CV_E2E_PYTHON=${PYTHON3}")
  endif()
endif()

# The libraries link in one direction (README, Layout).
if(PYTHON3)
  add_test(NAME app_layers_one_way
    COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tools/check_layers.py ${PROJECT_BINARY_DIR})
  set_tests_properties(app_layers_one_way PROPERTIES LABELS unit)
endif()

# Journeys: what a user does, in the real program under Xvfb (journeys.py).
if(X11_FOUND AND XVFB AND XDOTOOL AND PYTHON3)
  add_test(NAME app_journeys
    COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/app/journeys.py
      $<TARGET_FILE:cvemu> $<TARGET_FILE:x11_probe> $<TARGET_FILE:cv-headless> ${CV_DATA_DIR})
  # It waits for what the window shows rather than for fixed times, so it
  # runs beside the other tests; the longest of them, it starts first.
  set_tests_properties(app_journeys PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS journeys
    COST 100)
endif()
