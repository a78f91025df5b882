# The browser tests load the bundled cartridges and archive, and draw the
# bundled keypad skin.
add_dependencies(menus_file_browser_test cv_roms cv_pictures)
