# End to end: a cheat on one of our test cartridges' RAM bytes changes what
# it draws. Needs the BIOS and the demo cartridge built.
cv_add_gtest(controls_cheat_frames
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/controls/cheat_frames.cpp
  LIBS cv_frontend
  DEPENDS cv_bios cv_cart_demo)
target_compile_definitions(controls_cheat_frames PRIVATE
  CV_CART_DIR="${CMAKE_BINARY_DIR}/assets/carts")
