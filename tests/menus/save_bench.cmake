# Benchmark of saving and loading a slot (built, not run by the suite).
# Goal: under 20 ms each. Measured on the development machine (x86-64,
# Release without LTO, data directory under /tmp on ext4): saving about
# 5-7 ms (3.5-4 ms of processor time, the rest the two flushes to
# storage), loading state and thumbnail about 0.75 ms.
if(CV_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(menus_save_slots_bench ${CMAKE_CURRENT_SOURCE_DIR}/menus/save_slots_bench.cpp)
  target_link_libraries(menus_save_slots_bench PRIVATE cv_frontend benchmark::benchmark)
  target_compile_definitions(menus_save_slots_bench PRIVATE CV_DATA_DIR="${CV_DATA_DIR}")
endif()
