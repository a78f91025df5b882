# The bundled pictures and the on-screen keypad skin (graphics/default/),
# drawn by tools/picture_gen at build time.
if(CV_CORE_ONLY)
  return()
endif()
set(CV_SKIN_DIR ${CV_DATA_DIR}/graphics/default)
file(MAKE_DIRECTORY ${CV_SKIN_DIR})
set(CV_PICTURES ${CV_DATA_DIR}/splash.png ${CV_DATA_DIR}/background.png ${CV_DATA_DIR}/help.png ${CV_DATA_DIR}/thumb.png)
foreach(n keys keys_t keys_s keys_c keys_c_t keys_s_c nums nums_t nums_s nums_c nums_c_t nums_s_c)
  list(APPEND CV_PICTURES ${CV_SKIN_DIR}/${n}.png)
endforeach()
add_custom_command(
  OUTPUT ${CV_PICTURES}
  COMMAND cv_picture_gen ${CV_DATA_DIR}
  DEPENDS cv_picture_gen
  COMMENT "Drawing the bundled pictures and keypad skin"
  VERBATIM)
add_custom_target(cv_pictures ALL DEPENDS ${CV_PICTURES})
