# Build the sample library.
cmake_minimum_required(VERSION 3.25)
project(Sample LANGUAGES CXX)

#[[ A bracket comment
    over two lines ]]
option(SAMPLE_TESTS "Build the tests" ON)

add_library(sample STATIC src/sample.cpp)
target_include_directories(sample PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)

if(SAMPLE_TESTS AND NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  add_executable(sample_test test/sample_test.cpp)
  target_link_libraries(sample_test PRIVATE sample GTest::gtest_main)
endif()
