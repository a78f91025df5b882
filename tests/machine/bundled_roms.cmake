# The bundled roms/ test reads what the build put into the data directory.
add_dependencies(machine_bundled_roms_test cv_roms)
