# The settings tests read the bundled global profile.
add_dependencies(controls_config_files_test cv_profile)
