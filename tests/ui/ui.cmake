# The picture tests read the bundled pictures.
add_dependencies(ui_images_test cv_pictures)

# Benchmark of the file browser's listing and sort (built, not run by the
# suite).
if(CV_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(ui_browser_bench ${CMAKE_CURRENT_SOURCE_DIR}/ui/browser_bench.cpp)
  target_link_libraries(ui_browser_bench PRIVATE cv_frontend benchmark::benchmark)
endif()
