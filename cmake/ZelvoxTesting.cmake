# zelvox_add_gtest(NAME
#   SOURCES file.cpp...        test sources
#   LIBS target...             libraries under test
#   [OWN_MAIN]                 the test provides main() (Qt tests that need a QApplication)
#   [ENV VAR=value...]         extra environment for the test run
#   [TIMEOUT seconds]          per test case; default 120)
#
# Builds one GoogleTest executable and registers each of its cases with CTest.
# Tests run with the offscreen Qt platform and with ZELVOX_TEST_DATA_DIR pointing at tests/data.
include(GoogleTest)
find_package(GTest REQUIRED)

function(zelvox_add_gtest name)
  cmake_parse_arguments(T "OWN_MAIN" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock zelvox_warnings)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    ZELVOX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZELVOX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()
