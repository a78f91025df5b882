# The headless runner's input-script reader, on its own.
cv_add_gtest(machine_input_script
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/input_script.cpp
  LIBS cv_input_script)
