# quorliner_library(NAME SOURCES ... DEPENDS ...)
# One static library per source folder, so that a folder builds with only the
# folders it depends on. A folder without sources yet is an interface library.
function(quorliner_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# quorliner_test(NAME SOURCES ... DEPENDS ...)
# Test programs see the source tree, the data folder and the programs'
# folder through compile definitions, so they run from any directory.
function(quorliner_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QUORLINER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORLINER_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    QUORLINER_BIN_DIR="${QUORLINER_OUTPUT_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# quorliner_fuzz_target(NAME SOURCE file DEPENDS ... CORPUS dir)
# SOURCE defines LLVMFuzzerTestOneInput. Every build replays the seed corpus
# through it as a test; with QUORLINER_FUZZ (a clang build, see
# tests/fuzz.sh) it also becomes a libFuzzer program.
function(quorliner_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPENDS" ${ARGN})
  add_executable(${name}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/FuzzReplayMain.cpp)
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_replay PRIVATE ${ARG_DEPENDS})
  add_test(NAME ${name}.replay COMMAND ${name}_replay ${ARG_CORPUS})
  set_tests_properties(${name}.replay PROPERTIES TIMEOUT 300)
  if(QUORLINER_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    add_dependencies(fuzzers ${name})
  endif()
endfunction()
