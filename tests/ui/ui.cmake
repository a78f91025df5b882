# The picture tests read the bundled pictures.
add_dependencies(ui_images_test cv_pictures)
