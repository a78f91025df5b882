# The skin tests copy the bundled keypad skin.
add_dependencies(controls_keypad_skin_test cv_pictures)
