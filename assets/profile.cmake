# The user's global profile as shipped: set/default.set holds the settings
# the program starts with, but the speed limit at 60 frames a second (the
# NTSC rate), so a new user plays at full speed; the program's own default
# limit is 50.
add_custom_command(
  OUTPUT ${CV_DATA_DIR}/set/default.set
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/set/default.set ${CV_DATA_DIR}/set/default.set
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/set/default.set
  COMMENT "Bundling set/default.set")
add_custom_target(cv_profile ALL DEPENDS ${CV_DATA_DIR}/set/default.set)
