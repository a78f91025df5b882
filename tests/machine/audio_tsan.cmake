# Thread-race test of the audio hand-over: the ring, the frame end and the
# sound chip sources compiled on their own with ThreadSanitizer, plus a
# driver that runs the mixer on a second thread; the rest of the core (the
# frame timing the chips read) comes from the core library. ThreadSanitizer cannot be combined with the
# AddressSanitizer build, so that configuration leaves it out; nor does it
# exist for 32-bit targets, so cross builds leave it out too.
if(NOT CV_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  add_executable(machine_audio_tsan
    ${PROJECT_SOURCE_DIR}/tests/machine/audio_tsan_main.cpp
    ${PROJECT_SOURCE_DIR}/src/machine/audio_mixer.cpp
    ${PROJECT_SOURCE_DIR}/src/machine/audio_frame.cpp
    ${PROJECT_SOURCE_DIR}/src/machine/audio_synth.cpp
    ${PROJECT_SOURCE_DIR}/src/machine/audio_pitch.cpp
    ${PROJECT_SOURCE_DIR}/src/machine/psg_play.cpp
    ${PROJECT_SOURCE_DIR}/src/machine/ay_chip.cpp
    ${PROJECT_SOURCE_DIR}/src/machine/psg.cpp)
  target_include_directories(machine_audio_tsan PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(machine_audio_tsan PRIVATE -fsanitize=thread -g)
  target_link_options(machine_audio_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(machine_audio_tsan PRIVATE cv_machine Threads::Threads)
  cv_link_plain(machine_audio_tsan)
  add_test(NAME machine_audio_tsan COMMAND machine_audio_tsan)
  set_tests_properties(machine_audio_tsan PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1"
    TIMEOUT 300 LABELS unit)
endif()
