# picture_gen: draws the bundled pictures (assets/pictures.cmake runs it).
# The pictures belong to the full program; the core-only build has no use for them.
if(CV_CORE_ONLY)
  return()
endif()
add_executable(cv_picture_gen ${CMAKE_CURRENT_SOURCE_DIR}/picture_gen.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/keypad_skin_art.cpp ${PROJECT_SOURCE_DIR}/src/draw/font_8x8.cpp)
cv_link_plain(cv_picture_gen)
target_include_directories(cv_picture_gen PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(cv_picture_gen PRIVATE PNG::PNG)
