# Every committed fuzz corpus (seeds and the inputs that once crashed a
# target) replayed through its target's entry point as an ordinary test,
# in the Release and in the sanitizer build.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
cv_add_fuzz_targets(fuzz_replay_ MAIN ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
foreach(t ${CV_FUZZ_TARGETS})
  add_test(NAME fuzz_replay_${t}
    COMMAND fuzz_replay_${t} ${CMAKE_CURRENT_LIST_DIR}/corpus/${t})
  set_tests_properties(fuzz_replay_${t} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" LABELS unit)
endforeach()
