# Our test cartridges, assembled at build time into <build>/assets/carts/,
# each padded to 8 KB. The demo also becomes the bundled default.rom.
set(CV_CART_DIR ${CMAKE_BINARY_DIR}/assets/carts)
file(MAKE_DIRECTORY ${CV_CART_DIR})
set(CV_TEST_CARTS text gfx1 gfx2 multicolour midframe sprites sprites16 controller demo)
set(CV_CART_TARGETS "")
foreach(c ${CV_TEST_CARTS})
  cv_assemble(cv_cart_${c}
    SOURCE ${CMAKE_CURRENT_LIST_DIR}/carts/${c}.asm
    OUTPUT ${CV_CART_DIR}/${c}.rom
    PAD 8192)
  list(APPEND CV_CART_TARGETS cv_cart_${c})
endforeach()
add_custom_command(
  OUTPUT ${CV_DATA_DIR}/default.rom
  COMMAND ${CMAKE_COMMAND} -E copy ${CV_CART_DIR}/demo.rom ${CV_DATA_DIR}/default.rom
  DEPENDS ${CV_CART_DIR}/demo.rom
  COMMENT "Bundling the demo cartridge as default.rom")
add_custom_target(cv_default_rom ALL DEPENDS ${CV_DATA_DIR}/default.rom)
