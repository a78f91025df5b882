# The browser tests load the bundled cartridges and archive.
add_dependencies(ui_file_browser_test cv_roms)
