# The start-up tests run the real program.
add_dependencies(app_startup_exit_test cvemu)
