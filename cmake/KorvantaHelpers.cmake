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
