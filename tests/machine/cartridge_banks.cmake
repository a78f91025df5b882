# The bank-switched and small test cartridges, assembled at build time, for
# the cartridge-banks test program.
target_compile_definitions(machine_cartridge_banks_test PRIVATE
  CV_CART_DIR="${CMAKE_BINARY_DIR}/assets/carts")
add_dependencies(machine_cartridge_banks_test
  cv_bios cv_cart_bank128 cv_cart_bank1m cv_cart_banknmi cv_cart_small)
