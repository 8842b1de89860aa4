# Precompiled headers: one per kind of target (cmake/pch/<Kind>.h), built once by a small object
# library and reused by every target of that kind, so the Qt, standard and test framework headers
# are parsed once per build instead of once per file.
#   korvanta_precompile(<target> Core|Gui|Widgets|Tests|GuiTests)
# Kinds differ in the Qt modules they read; a target takes the kind of the highest module it uses.
set(KORVANTA_PCH_LIBS_Core Qt6::Core)
set(KORVANTA_PCH_LIBS_Gui Qt6::Gui)
set(KORVANTA_PCH_LIBS_Widgets Qt6::Widgets)
set(KORVANTA_PCH_LIBS_Tests Qt6::Core GTest::gtest GTest::gmock)
set(KORVANTA_PCH_LIBS_GuiTests Qt6::Widgets GTest::gtest GTest::gmock)
function(korvanta_precompile target kind)
  if(NOT KORVANTA_PCH)
    return()
  endif()
  if(NOT DEFINED KORVANTA_PCH_LIBS_${kind})
    message(FATAL_ERROR "korvanta_precompile: unknown kind ${kind}")
  endif()
  set(pch_target korvanta_pch_${kind})
  if(NOT TARGET ${pch_target})
    add_library(${pch_target} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
    target_link_libraries(${pch_target} PRIVATE ${KORVANTA_PCH_LIBS_${kind}})
    target_precompile_headers(${pch_target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    set_target_properties(${pch_target} PROPERTIES AUTOMOC OFF)
    if(kind MATCHES "Tests$")
      korvanta_test_code(${pch_target})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch_target})
endfunction()

# korvanta_test_code(<target>)
# Test code carries line tables only (-g1) unless KORVANTA_TEST_DEBUG_INFO is on: a failing test's
# backtrace still names file and line, while the tests, half of all there is to compile, build in
# two thirds of the time into objects a tenth of the size. A precompiled header made with full debug
# information could not serve them, so the test kinds' headers get the same flag.
function(korvanta_test_code target)
  if(NOT KORVANTA_TEST_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
endfunction()

# korvanta_add_tests(<name> [GUI] SOURCES ... [LIBS ...])
# One test executable per library (<name>_tests testing korvanta_<name>), discovered by CTest; runs
# on Qt's offscreen platform. GUI: the tests run inside a QApplication instead of a QCoreApplication.
function(korvanta_add_tests folder)
  if(NOT KORVANTA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  set(target ${folder}_tests)
  if(ARG_GUI)
    set(test_main korvanta_testsupport_gui)
  else()
    set(test_main korvanta_testsupport_main)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE korvanta_${folder} korvanta_testsupport ${test_main} ${ARG_LIBS})
  korvanta_test_code(${target})
  if(ARG_GUI)
    korvanta_precompile(${target} GuiTests)
  else()
    korvanta_precompile(${target} Tests)
  endif()
  # Helpers shared by the tests of several sub-folders lie in tests/ and are included by name.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE KORVANTA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests are listed when CTest runs, not after every link: linking stays cheap.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  korvanta_add_whole_test(${target})
endfunction()

# korvanta_add_whole_test(<test executable> [SERIAL] [COMMAND ...])
# The whole program once more as one CTest entry (<target>_whole, label "whole"), all its tests in
# one process as a developer runs it: a test that depends on what another left behind, or leaves
# something that breaks the next, fails there, where the per-test entries each run in a process of
# their own. The entries start first (their cost), so the longest runs do not end the test run
# late. COMMAND runs it another way (on a display); SERIAL keeps it from running beside others, as
# the program's own entries do.
function(korvanta_add_whole_test target)
  cmake_parse_arguments(ARG "SERIAL" "" "COMMAND" ${ARGN})
  if(NOT ARG_COMMAND)
    set(ARG_COMMAND $<TARGET_FILE:${target}>)
  endif()
  add_test(NAME ${target}_whole COMMAND ${ARG_COMMAND})
  set_tests_properties(${target}_whole PROPERTIES LABELS whole COST 10000 TIMEOUT 1500
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_RETURN_CODE 77)
  if(ARG_SERIAL)
    set_tests_properties(${target}_whole PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# korvanta_ship_files(<name> <dependent> <folder> <file> ...)
# Copies the files (full paths) into Folder of the build's program folder (bin) under their names, as
# the always-built target Name that Dependent waits for; a changed file is copied again.
function(korvanta_ship_files name dependent folder)
  set(outputs)
  foreach(source ${ARGN})
    get_filename_component(file ${source} NAME)
    set(target ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder}/${file})
    add_custom_command(OUTPUT ${target}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${target}
      DEPENDS ${source}
      COMMENT "${folder}/${file}")
    list(APPEND outputs ${target})
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${outputs})
  add_dependencies(${dependent} ${name})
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
  korvanta_precompile(${name} Core)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# korvanta_add_fuzzer(<name> SOURCE <file> CORPUS <dir> LIBS ...)
# The target's LLVMFuzzerTestOneInput is built twice: always with a replay driver that runs every
# file of the seed corpus as a CTest test, and, when the compiler is clang and KORVANTA_FUZZ is on,
# as a libFuzzer binary (build/fuzz/<name>) with ASan and UBSan for real fuzzing runs; the target
# korvanta_fuzzers builds them all.
function(korvanta_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  add_executable(${name}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  korvanta_precompile(${name}_replay Core)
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
    add_dependencies(korvanta_fuzzers ${name})
  endif()
endfunction()
