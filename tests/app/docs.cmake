# The documents' runnable commands (blocks marked `sh run` in README.md and
# docs/*.md), run in a scratch copy of the tree against this build.
# Host builds only: the commands start the build's programs directly.
find_program(PYTHON3 python3)
if(PYTHON3 AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME app_doc_commands
    COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tools/doc_commands.py
      ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set_tests_properties(app_doc_commands PROPERTIES LABELS e2e TIMEOUT 300)
endif()
