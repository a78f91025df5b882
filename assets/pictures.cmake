# The bundled pictures, drawn by tools/picture_gen at build time.
if(CV_CORE_ONLY)
  return()
endif()
set(CV_PICTURES ${CV_DATA_DIR}/splash.png ${CV_DATA_DIR}/background.png ${CV_DATA_DIR}/help.png ${CV_DATA_DIR}/thumb.png)
add_custom_command(
  OUTPUT ${CV_PICTURES}
  COMMAND cv_picture_gen ${CV_DATA_DIR}
  DEPENDS cv_picture_gen
  COMMENT "Drawing the bundled pictures"
  VERBATIM)
add_custom_target(cv_pictures ALL DEPENDS ${CV_PICTURES})
