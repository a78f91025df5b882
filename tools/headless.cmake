# cv-headless: the machine with no display and no sound device, for tests,
# scripts and benchmarks. Links only the core and libpng.
add_executable(cv-headless
  ${CMAKE_CURRENT_LIST_DIR}/cv_headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cv_headless_png.cpp)
target_link_libraries(cv-headless PRIVATE cv_machine cv_z80 PNG::PNG)

# The PNG helpers alone, for the golden-frame tests.
add_library(cv_headless_png STATIC ${CMAKE_CURRENT_LIST_DIR}/cv_headless_png.cpp)
target_include_directories(cv_headless_png PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(cv_headless_png PUBLIC cv_machine PNG::PNG)
