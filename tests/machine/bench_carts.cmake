# Benchmark cartridges (scripts/mips-budget.sh counts the instructions one
# of their frames costs), assembled into <build>/tests/carts_bench/.
set(CV_BENCH_CART_DIR ${CMAKE_CURRENT_BINARY_DIR}/carts_bench)
file(MAKE_DIRECTORY ${CV_BENCH_CART_DIR})
cv_assemble(cv_bench_cart_busy SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/machine/carts_bench/busy.asm
  OUTPUT ${CV_BENCH_CART_DIR}/busy.rom PAD 8192 INCLUDES ${PROJECT_SOURCE_DIR}/assets/carts)
