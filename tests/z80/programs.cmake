# Z80 programs of our own for the processor tests and the benchmark,
# assembled at build time.
set(Z80_PROGRAM_DIR ${CMAKE_CURRENT_BINARY_DIR}/z80_programs)
file(MAKE_DIRECTORY ${Z80_PROGRAM_DIR})
cv_assemble(z80_program_workload
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/z80/programs/workload.asm
  OUTPUT ${Z80_PROGRAM_DIR}/workload.bin)

if(TARGET z80_program_test)
  add_dependencies(z80_program_test z80_program_workload)
  target_compile_definitions(z80_program_test PRIVATE Z80_PROGRAM_DIR="${Z80_PROGRAM_DIR}")
endif()

if(CV_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(z80_bench ${CMAKE_CURRENT_SOURCE_DIR}/z80/z80_bench.cpp)
  target_link_libraries(z80_bench PRIVATE cv_z80 benchmark::benchmark)
  target_compile_definitions(z80_bench PRIVATE Z80_PROGRAM_DIR="${Z80_PROGRAM_DIR}")
  add_dependencies(z80_bench z80_program_workload)
  # Built, not timed: a one-round smoke run keeps it working.
  add_test(NAME z80_bench_smoke COMMAND z80_bench --smoke)
  set_tests_properties(z80_bench_smoke PROPERTIES LABELS bench)
endif()
