# End to end: the cheat menu's RAM search and "Add Cheat" on the demo
# cartridge running. Needs the BIOS and the demo cartridge built.
cv_add_gtest(menus_cheat_menu_cart
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/menus/cheats/cheat_menu_cart.cpp
  LIBS cv_frontend
  DEPENDS cv_bios cv_cart_demo)
target_compile_definitions(menus_cheat_menu_cart PRIVATE
  CV_CART_DIR="${CMAKE_BINARY_DIR}/assets/carts")
