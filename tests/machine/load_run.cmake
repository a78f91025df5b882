# The under-load run in short: 20 000 frames of the demo cartridge with
# random input, twice, every frame hash compared and the peak memory held
# flat (tools/load_run.sh; the full hour is run by hand, see the README).
# Not in a cross build: the peak memory under the user-mode emulator says
# nothing of the program's, and the architecture comparison checks the
# frame hashes there.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME machine_load_run_short
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/load_run.sh 20000 $<TARGET_FILE:cv-headless> ${CV_DATA_DIR})
  set_tests_properties(machine_load_run_short PROPERTIES LABELS e2e COST 10)
endif()
