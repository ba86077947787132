# Compiler settings shared by every target: C++20, warnings (errors under
# CI), ccache, Qt's automoc, and the program version split as the program
# reads it.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra)
# Warnings are errors with ORV_WERROR; a configure under CI=true turns it on,
# also in a build folder configured before without it.
option(ORV_WERROR "Treat compiler warnings as errors" OFF)
if("$ENV{CI}" STREQUAL "true")
  set(ORV_WERROR ON CACHE BOOL "Treat compiler warnings as errors" FORCE)
endif()
if(ORV_WERROR)
  add_compile_options(-Werror)
endif()
# Shared libraries find each other in the build tree.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_BUILD_RPATH ${CMAKE_BINARY_DIR}/lib)

# Program and database versions: major*100+minor, patch*100+tweak.
math(EXPR ORV_VERSIONE_PROGRAMMA "${PROJECT_VERSION_MAJOR} * 100 + ${PROJECT_VERSION_MINOR}")
math(EXPR ORV_VERSIONE_DATABASE "${PROJECT_VERSION_PATCH} * 100 + ${PROJECT_VERSION_TWEAK}")
add_compile_definitions(
  ORV_VERSION_TEXT="${PROJECT_VERSION}"
  ORV_VERSIONE_PROGRAMMA=${ORV_VERSIONE_PROGRAMMA}
  ORV_VERSIONE_DATABASE=${ORV_VERSIONE_DATABASE})

# orv_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable,
# its cases registered one by one with CTest, run headless.
include(GoogleTest)
find_package(GTest REQUIRED)
function(orv_add_test name)
  # SERVER: the tests also use the private PostgreSQL server of the run.
  # SERVER_ROOT: the tests run a second time (named server.*) with their
  # data roots on that server.
  cmake_parse_arguments(T "SERVER;SERVER_ROOT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT "GTest::gtest_main" IN_LIST T_LIBS AND NOT "orv_test_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE orv_test_main)
  endif()
  if(T_SERVER_ROOT)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "server."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ORV_PG_TEST_STATE=${ORV_PG_TEST_STATE};ORV_TEST_ROOT=server"
                 FIXTURES_REQUIRED pgserver TIMEOUT 600)
  endif()
  if(T_SERVER)
    target_compile_definitions(${name} PRIVATE ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ORV_PG_TEST_STATE=${ORV_PG_TEST_STATE}"
                 FIXTURES_REQUIRED pgserver TIMEOUT 600)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 600)
  endif()
endfunction()
