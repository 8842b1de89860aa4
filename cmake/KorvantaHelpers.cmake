# korvanta_add_tests(<folder> SOURCES ... [LIBS ...])
# One test executable per folder, discovered by CTest; runs on Qt's offscreen platform.
function(korvanta_add_tests folder)
  if(NOT KORVANTA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target ${folder}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE korvanta_${folder} korvanta_testsupport ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE KORVANTA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# korvanta_add_benchmark(<name> SOURCES ... LIBS ...)
# A Google Benchmark executable in build/bench; run it by hand, never as a test.
function(korvanta_add_benchmark name)
  if(NOT KORVANTA_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# korvanta_add_fuzzer(<name> SOURCE <file> CORPUS <dir> LIBS ...)
# The target's LLVMFuzzerTestOneInput is built twice: always with a replay driver that runs every
# file of the seed corpus as a CTest test, and, when the compiler is clang and KORVANTA_FUZZ is on,
# as a libFuzzer binary (build/fuzz/<name>) with ASan and UBSan for real fuzzing runs.
function(korvanta_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  add_executable(${name}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(KORVANTA_BUILD_TESTS)
    add_test(NAME fuzz_replay_${name} COMMAND ${name}_replay ${ARG_CORPUS})
  endif()
  if(KORVANTA_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${ARG_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endfunction()
