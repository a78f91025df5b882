# The picture tests read the bundled pictures.
add_dependencies(draw_images_test cv_pictures)

# Benchmark of the file browser's listing and sort (built, not run by the
# suite).
if(CV_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(menus_browser_bench ${CMAKE_CURRENT_SOURCE_DIR}/menus/browser/browser_bench.cpp)
  target_link_libraries(menus_browser_bench PRIVATE cv_frontend benchmark::benchmark)
endif()

# Benchmark of one redraw of the main and the settings menu (built, not run
# by the suite).
if(CV_BENCHMARKS)
  add_executable(menus_menu_bench ${CMAKE_CURRENT_SOURCE_DIR}/menus/menu_bench.cpp)
  target_link_libraries(menus_menu_bench PRIVATE cv_frontend benchmark::benchmark)
  target_compile_definitions(menus_menu_bench PRIVATE CV_DATA_DIR="${CV_DATA_DIR}")
  add_dependencies(menus_menu_bench cv_pictures)
endif()
