# The keyboard menu tests copy the bundled keypad skin.
add_dependencies(menus_keyboard_menu_test cv_pictures)
