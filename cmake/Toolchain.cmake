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

# ccache wraps every compile, unless the configure runs with CCACHE_DISABLE
# set (then no launcher at all: one process fewer a unit) or a launcher is
# given (-DCMAKE_CXX_COMPILER_LAUNCHER=...), which is kept.
find_program(CCACHE_PROGRAM ccache)
foreach(lang C CXX)
  if(CCACHE_PROGRAM AND NOT DEFINED ENV{CCACHE_DISABLE} AND NOT CMAKE_${lang}_COMPILER_LAUNCHER)
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
endforeach()

# lld links the ~60 programs and libraries in a quarter of the time of the
# default linker (tools/install-deps.sh installs it).
find_program(ORV_LLD ld.lld)
option(ORV_USE_LLD "Link with lld where it is installed" ON)
if(ORV_USE_LLD AND ORV_LLD)
  add_link_options(-fuse-ld=lld)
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

# orv_add_test(<name> SOURCES ... LIBS ... [SERVER] [SERVER_ROOT] [C_LOCALE]
#              [OFFICE] [PARTS <n>]): one GoogleTest executable, run
# headless by CTest on an Italian desktop (the private it_IT.UTF-8 locale of
# the fixture "itlocale": decimal commas, Italian collation and dates).
#   SERVER: the tests also use the private PostgreSQL server of the run.
#   SERVER_ROOT: the program runs a second time (named server.*) with its
#     data roots on that server.
#   C_LOCALE: the program runs once more under the C locale (named c.*),
#     for the tests about text and numbers that must not follow the desktop.
#   OFFICE: its spreadsheets are read back by the LibreOffice of the run
#     (fixture "looffice", tools/lo-test-office.sh), kept running.
#   PARTS: the cases are split in that many CTest tests (GoogleTest's
#     sharding; default: one per 3 source files), each one process running
#     its share in order, so a process start and a company template are paid
#     once per part, not once per case. One case by hand: the program with
#     --gtest_filter (README).
# Test code is compiled without optimisation and without debug information
# (ORV_TEST_OPT): the work it drives runs in the program's libraries, which
# keep their flags, while optimising the large test units took a third of a
# clean build and their line tables a sixth of what is left. Several
# options are given as a list or as words: -DORV_TEST_OPT="-O0 -g"
# (ORV_TEST_OPTIONS holds them one by one) to step through a test.
include(GoogleTest)
find_package(GTest REQUIRED)
set(ORV_TEST_OPT -O0 -g0 CACHE STRING "Options of the test programs' own code (optimisation)")
string(REPLACE ";" " " ORV_TEST_OPTIONS "${ORV_TEST_OPT}")
separate_arguments(ORV_TEST_OPTIONS UNIX_COMMAND "${ORV_TEST_OPTIONS}")
set(ORV_TEST_TIMEOUT 1500 CACHE STRING "Seconds a part of a test program may take")
function(orv_add_test name)
  cmake_parse_arguments(T "SERVER;SERVER_ROOT;C_LOCALE;OFFICE" "PARTS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT "GTest::gtest_main" IN_LIST T_LIBS AND NOT "orv_test_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE orv_test_main)
  endif()
  target_compile_options(${name} PRIVATE ${ORV_TEST_OPTIONS})
  if(T_SERVER)
    target_compile_definitions(${name} PRIVATE ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
  if(NOT T_PARTS)
    list(FILTER T_SOURCES INCLUDE REGEX "\\.cpp$")
    list(LENGTH T_SOURCES n)
    math(EXPR T_PARTS "(${n} + 2) / 3")
  endif()
  set(italian "LOCPATH=${CMAKE_BINARY_DIR}/locale:/usr/lib/locale;LC_ALL=it_IT.UTF-8;LANG=it_IT.UTF-8")
  _orv_test_parts(${name} "" "${italian}" ${T_PARTS} ${T_SERVER} ${T_OFFICE})
  if(T_SERVER_ROOT)
    # No read-back on the server (tests/support/LibreOffice.h).
    _orv_test_parts(${name} "server." "${italian};ORV_TEST_ROOT=server" ${T_PARTS} TRUE FALSE)
  endif()
  if(T_C_LOCALE)
    _orv_test_parts(${name} "c." "LC_ALL=C.UTF-8;LANG=C.UTF-8" 1 ${T_SERVER} ${T_OFFICE})
  endif()
endfunction()

# The CTest tests <prefix><name>.<i> of a program in <parts> parts, each in
# a working folder of its own.
function(_orv_test_parts name prefix env parts on_server office)
  set(env "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${parts};${env}")
  set(fixtures itlocale)
  if(on_server)
    list(APPEND env "ORV_PG_TEST_STATE=${ORV_PG_TEST_STATE}")
    list(APPEND fixtures pgserver)
  endif()
  if(office)
    list(APPEND env "ORV_LO_TEST_STATE=${ORV_LO_TEST_STATE}")
    list(APPEND fixtures looffice)
  endif()
  math(EXPR last "${parts} - 1")
  foreach(i RANGE ${last})
    set(test ${prefix}${name}.${i})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.run/${prefix}${i})
    file(MAKE_DIRECTORY ${dir})
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${dir})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env};GTEST_SHARD_INDEX=${i}"
      FIXTURES_REQUIRED "${fixtures}" TIMEOUT ${ORV_TEST_TIMEOUT})
  endforeach()
endfunction()
