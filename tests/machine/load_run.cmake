# The under-load run in short: 20 000 frames of the demo cartridge with
# random input, twice, every frame hash compared and the peak memory held
# flat (tools/load_run.sh; the full hour is run by hand, see the README).
add_test(NAME machine_load_run_short
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/load_run.sh 20000 $<TARGET_FILE:cv-headless> ${CV_DATA_DIR})
