# Mixer benchmark (see audio_bench.cpp for the instruction-count run).
# Registered only as a quick smoke run of a few callbacks.
if(CV_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(machine_audio_bench ${PROJECT_SOURCE_DIR}/tests/machine/audio_bench.cpp)
  target_link_libraries(machine_audio_bench PRIVATE cv_machine benchmark::benchmark)
  add_test(NAME machine_audio_bench_smoke COMMAND machine_audio_bench --frames 4)
  set_tests_properties(machine_audio_bench_smoke PROPERTIES LABELS bench)
endif()
