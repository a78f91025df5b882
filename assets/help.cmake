# The user's manual, help.txt, shown by the help screen.
add_custom_command(
  OUTPUT ${CV_DATA_DIR}/help.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/help/help.txt ${CV_DATA_DIR}/help.txt
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/help.txt
  COMMENT "Bundling help.txt")
add_custom_target(cv_help ALL DEPENDS ${CV_DATA_DIR}/help.txt)
