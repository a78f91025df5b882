# The bundled roms/ directory, so the file browser has something to show:
# our test and demo cartridges as plain images, except one that goes into
# a ".zip" archive (as a ".col" entry) made at build time.
set(CV_ROMS_DIR ${CV_DATA_DIR}/roms)
set(CV_ZIPPED_CART sprites)
set(CV_BUNDLED_ROMS "")
foreach(c ${CV_TEST_CARTS})
  if(c STREQUAL CV_ZIPPED_CART)
    continue()
  endif()
  add_custom_command(
    OUTPUT ${CV_ROMS_DIR}/${c}.rom
    COMMAND ${CMAKE_COMMAND} -E copy ${CV_CART_DIR}/${c}.rom ${CV_ROMS_DIR}/${c}.rom
    DEPENDS ${CV_CART_DIR}/${c}.rom
    COMMENT "Bundling ${c}.rom in roms/")
  list(APPEND CV_BUNDLED_ROMS ${CV_ROMS_DIR}/${c}.rom)
endforeach()
set(CV_ZIP_STAGE ${CMAKE_BINARY_DIR}/assets/zip_stage)
file(MAKE_DIRECTORY ${CV_ZIP_STAGE})
add_custom_command(
  OUTPUT ${CV_ROMS_DIR}/${CV_ZIPPED_CART}.zip
  COMMAND ${CMAKE_COMMAND} -E copy ${CV_CART_DIR}/${CV_ZIPPED_CART}.rom ${CV_ZIP_STAGE}/${CV_ZIPPED_CART}.col
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CV_ROMS_DIR}/${CV_ZIPPED_CART}.zip --format=zip ${CV_ZIPPED_CART}.col
  WORKING_DIRECTORY ${CV_ZIP_STAGE}
  DEPENDS ${CV_CART_DIR}/${CV_ZIPPED_CART}.rom
  COMMENT "Bundling ${CV_ZIPPED_CART}.col in roms/${CV_ZIPPED_CART}.zip"
  VERBATIM)
list(APPEND CV_BUNDLED_ROMS ${CV_ROMS_DIR}/${CV_ZIPPED_CART}.zip)
add_custom_target(cv_roms ALL DEPENDS ${CV_BUNDLED_ROMS})
