# Our test cartridges, assembled at build time into <build>/assets/carts/,
# each padded to 8 KB. (The bundled default.rom is the game, game.cmake.)
set(CV_CART_DIR ${CMAKE_BINARY_DIR}/assets/carts)
file(MAKE_DIRECTORY ${CV_CART_DIR})
set(CV_TEST_CARTS text gfx1 gfx2 multicolour midframe sprites sprites16 controller counter demo)
set(CV_CART_TARGETS "")
foreach(c ${CV_TEST_CARTS})
  cv_assemble(cv_cart_${c}
    SOURCE ${CMAKE_CURRENT_LIST_DIR}/carts/${c}.asm
    OUTPUT ${CV_CART_DIR}/${c}.rom
    PAD 8192)
  list(APPEND CV_CART_TARGETS cv_cart_${c})
endforeach()

# Bank-switched test cartridges, each exactly its size (the padding step
# fails when the source grows past it), and one small program, unpadded.
set(CV_BANKED_CARTS bank128:131072 bank1m:1048576 banknmi:131072)
foreach(entry ${CV_BANKED_CARTS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 c)
  list(GET parts 1 size)
  cv_assemble(cv_cart_${c}
    SOURCE ${CMAKE_CURRENT_LIST_DIR}/carts/${c}.asm
    OUTPUT ${CV_CART_DIR}/${c}.rom
    PAD ${size})
  list(APPEND CV_CART_TARGETS cv_cart_${c})
endforeach()
cv_assemble(cv_cart_small
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/carts/small.asm
  OUTPUT ${CV_CART_DIR}/small.rom)
list(APPEND CV_CART_TARGETS cv_cart_small)
