# The keyboard menu tests copy the bundled keypad skin.
add_dependencies(ui_keyboard_menu_test cv_pictures)
