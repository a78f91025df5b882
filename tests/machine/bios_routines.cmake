# The open BIOS's routines, each group driven by a test cartridge of ours
# (tests/machine/carts_bios/, assembled at build time) in cv-headless,
# the results read back from its memory and video memory dumps.
set(BIOS_CART_DIR ${CMAKE_CURRENT_BINARY_DIR}/carts_bios)
file(MAKE_DIRECTORY ${BIOS_CART_DIR})
file(GLOB bios_cart_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/machine/carts_bios/*.asm)
set(bios_cart_targets "")
foreach(src ${bios_cart_sources})
  get_filename_component(n ${src} NAME_WE)
  cv_assemble(bios_cart_${n} SOURCE ${src} OUTPUT ${BIOS_CART_DIR}/${n}.rom PAD 8192)
  list(APPEND bios_cart_targets bios_cart_${n})
endforeach()
cv_add_gtest(machine_bios_routines
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/bios_routines.cpp
  LIBS cv_machine
  DEPENDS cv-headless cv_bios cv_bios_pal ${bios_cart_targets})
target_compile_definitions(machine_bios_routines PRIVATE
  CV_HEADLESS_EXE="${cv_headless_command}"
  BIOS_CART_DIR="${BIOS_CART_DIR}"
  CV_BIOS_PAL="${CMAKE_BINARY_DIR}/assets/coleco_pal.rom")
