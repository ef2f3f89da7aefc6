# zelvox_add_gtest(NAME
#   SOURCES file.cpp...        test sources
#   LIBS target...             libraries under test
#   [WIDGETS_MAIN]             the shared main() of the widget tests: a QApplication on the
#                              offscreen platform (tests/support/widgets_test_main.cpp)
#   [CORE_MAIN]                the shared main() of the suites that run Qt event loops without
#                              widgets: a QCoreApplication (tests/support/core_test_main.cpp)
#   [ENV VAR=value...]         extra environment for the test run
#   [TIMEOUT seconds]          per test case; default 120)
#
# Builds one GoogleTest executable and registers each of its cases with CTest.
# Tests run with the offscreen Qt platform and with ZELVOX_TEST_DATA_DIR pointing at tests/data.
include(GoogleTest)
find_package(GTest REQUIRED)

# A shared test main (tests/support/<kind>_test_main.cpp), built once for every suite that
# asks for it.
function(zelvox_test_main kind qt)
  if(TARGET zelvox_${kind}_test_main)
    return()
  endif()
  add_library(zelvox_${kind}_test_main STATIC
    ${PROJECT_SOURCE_DIR}/tests/support/${kind}_test_main.cpp)
  target_link_libraries(zelvox_${kind}_test_main
    PUBLIC ${qt} GTest::gtest
    PRIVATE zelvox_warnings)
endfunction()

function(zelvox_add_gtest name)
  cmake_parse_arguments(T "CORE_MAIN;WIDGETS_MAIN" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(T_CORE_MAIN AND T_WIDGETS_MAIN)
    message(FATAL_ERROR "zelvox_add_gtest(${name}): CORE_MAIN and WIDGETS_MAIN exclude each other")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock zelvox_warnings)
  if(T_WIDGETS_MAIN)
    zelvox_test_main(widgets Qt6::Widgets)
    target_link_libraries(${name} PRIVATE zelvox_widgets_test_main)
  elseif(T_CORE_MAIN)
    zelvox_test_main(core Qt6::Core)
    target_link_libraries(${name} PRIVATE zelvox_core_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    ZELVOX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZELVOX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE zelvox_test_headers)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    NO_PRETTY_TYPES
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()
