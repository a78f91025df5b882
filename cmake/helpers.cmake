# Shared build helpers.

# cv_assemble(<target> SOURCE <file.asm> OUTPUT <binary> [PAD <bytes>] [INCLUDES dir...])
# Assembles one of our Z80 programs with z80asm at build time. With PAD the
# binary is padded with 0xFF to that size (a ROM image).
function(cv_assemble target)
  cmake_parse_arguments(A "" "SOURCE;OUTPUT;PAD" "INCLUDES;DEPENDS" ${ARGN})
  get_filename_component(src ${A_SOURCE} ABSOLUTE)
  get_filename_component(srcdir ${src} DIRECTORY)
  set(incs -I ${srcdir})
  foreach(d ${A_INCLUDES})
    list(APPEND incs -I ${d})
  endforeach()
  set(pad_cmd "")
  if(A_PAD)
    set(pad_cmd COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/pad_file.sh ${A_OUTPUT} ${A_PAD})
  endif()
  file(GLOB incfiles ${srcdir}/*.inc ${srcdir}/*.asm)
  add_custom_command(
    OUTPUT ${A_OUTPUT}
    COMMAND ${Z80ASM} ${incs} -o ${A_OUTPUT} ${src}
    ${pad_cmd}
    DEPENDS ${src} ${incfiles} ${A_DEPENDS}
    COMMENT "Assembling ${A_SOURCE}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${A_OUTPUT})
endfunction()

# cv_link_plain(<target>)
# The program is compiled and linked without link-time optimisation: it links
# the machine code the libraries' objects carry (CMakeLists.txt). The plugin
# that reads link-time objects is loaded even by a plain link, hence -fno-lto.
function(cv_link_plain target)
  set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    target_link_options(${target} PRIVATE -fno-lto)
  endif()
endfunction()

# cv_add_gtest(<name> SOURCES ... LIBS ... [DEPENDS target...] [LABEL <label>]
#              [COST <seconds>])
# One test program; its GoogleTest cases are registered with CTest, with the
# label (default: unit; see the README's Testing section) and, for a long
# program, its cost: the seconds it takes, so that a parallel run starts it
# early even with no timings of an earlier run.
function(cv_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;COST" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  add_executable(${name} ${T_SOURCES})
  cv_link_plain(${name})
  if(CV_SANITIZE)
    # The sanitizer build compiles the test files themselves without
    # optimisation, in less than half the time: the sanitizers check them
    # as well at -O0, the code under test keeps -O1, and the Release build
    # sees the warnings that only optimisation finds.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Fixtures are included by their path under tests/.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    CV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CV_BINARY_DIR="${PROJECT_BINARY_DIR}"
    CV_DATA_DIR="${CV_DATA_DIR}")
  # A cross build's tests run under the emulator; a program they start must
  # be started through it too.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(${name} PRIVATE CV_EMULATOR="${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  # The discovered tests' properties cannot hold a list (its second entry
  # would be read as the name of another property), so each of the two
  # drivers goes in a property of its own.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL} COST ${T_COST} ENVIRONMENT SDL_VIDEODRIVER=dummy
      ENVIRONMENT_MODIFICATION SDL_AUDIODRIVER=set:dummy)
endfunction()
