# The fuzz targets and the libraries each one links. Included twice: by the
# fuzzing build (-DCV_FUZZ=ON, clang's libFuzzer) and by the test suite,
# which replays every committed corpus file through the same entry points.
set(CV_FUZZ_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz)
set(CV_FUZZ_TARGETS cartridge state config cheats png text input_script editor replay_file
    command_line)
set(CV_FUZZ_LIBS_cartridge cv_machine)
set(CV_FUZZ_LIBS_state cv_machine)
set(CV_FUZZ_LIBS_config cv_frontend)
set(CV_FUZZ_LIBS_cheats cv_frontend)
set(CV_FUZZ_LIBS_png cv_draw)
set(CV_FUZZ_LIBS_text cv_frontend)
set(CV_FUZZ_LIBS_input_script cv_input_script)
set(CV_FUZZ_LIBS_editor cv_frontend)
set(CV_FUZZ_LIBS_replay_file cv_machine)
set(CV_FUZZ_LIBS_command_line cv_frontend)

# cv_add_fuzz_targets(<prefix> [ENGINE] [MAIN <source>])
# One program <prefix><name> per target: with ENGINE linked with libFuzzer,
# else with MAIN as its entry point.
function(cv_add_fuzz_targets prefix)
  cmake_parse_arguments(F "ENGINE" "MAIN" "" ${ARGN})
  foreach(t ${CV_FUZZ_TARGETS})
    add_executable(${prefix}${t} ${CV_FUZZ_DIR}/${t}_fuzz.cpp ${F_MAIN})
    cv_link_plain(${prefix}${t})
    target_include_directories(${prefix}${t} PRIVATE ${CV_FUZZ_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${prefix}${t} PRIVATE ${CV_FUZZ_LIBS_${t}})
    if(F_ENGINE)
      target_link_options(${prefix}${t} PRIVATE -fsanitize=fuzzer)
    endif()
  endforeach()
endfunction()
