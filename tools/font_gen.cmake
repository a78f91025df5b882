# font_gen: converts the source bitmap fonts into src/draw/font_*.cpp. Not run
# by the build (the tables are committed); regenerate with
#   font_gen pcf font_6x10 /usr/share/fonts/X11/misc/6x10-ISO8859-1.pcf.gz > src/draw/font_6x10.cpp
#   font_gen psf font_8x8 /usr/share/consolefonts/Uni2-VGA8.psf.gz > src/draw/font_8x8.cpp
if(CV_CORE_ONLY)
  return()
endif()
add_executable(cv_font_gen ${CMAKE_CURRENT_SOURCE_DIR}/font_gen.cpp)
cv_link_plain(cv_font_gen)
target_link_libraries(cv_font_gen PRIVATE ZLIB::ZLIB)
