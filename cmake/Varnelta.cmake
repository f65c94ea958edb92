# Helpers shared by the folders' CMakeLists.

set(VARNELTA_TEST_OUTPUT ${CMAKE_BINARY_DIR}/tests)

# Environment every test runs with: the simulated unit as the bridge driver, Qt without a display.
set(VARNELTA_TEST_ENV
  "VARNELTA_FTD2XX=${CMAKE_BINARY_DIR}/bin/libftd2xx_sim.so"
  "QT_QPA_PLATFORM=offscreen")

# varnelta_gtest(<name> SOURCES ... [LIBS ...] [ENV ...] [LABELS ...] [TIMEOUT s])
# A GoogleTest program in build/tests, registered as one CTest test (its cases report inside it).
# Label a program "threaded" when it runs code on several threads: the thread-sanitizer
# build runs those.
function(varnelta_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VARNELTA_TEST_OUTPUT})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${VARNELTA_TEST_ENV};${T_ENV}" TIMEOUT ${T_TIMEOUT} LABELS "unit;${T_LABELS}")
endfunction()

# varnelta_qtest(<name> SOURCES ... [LIBS ...] [ENV ...] [TIMEOUT s])
# A Qt Test program (offscreen) in build/tests, registered as one CTest test.
function(varnelta_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VARNELTA_TEST_OUTPUT})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VARNELTA_TEST_ENV};${T_ENV}" TIMEOUT ${T_TIMEOUT} LABELS "window")
endfunction()

# varnelta_benchmark(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program in build/bench; built, never run by the tests.
function(varnelta_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VARNELTA_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
