# Benchmark of the per-frame presentation (built, not run by the suite).
if(CV_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(shell_present_bench ${CMAKE_CURRENT_SOURCE_DIR}/shell/present_bench.cpp)
  target_link_libraries(shell_present_bench PRIVATE cv_frontend benchmark::benchmark)
endif()
