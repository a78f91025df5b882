# The manual's test reads the bundled help.txt.
add_dependencies(menus_help_manual_test cv_help)
