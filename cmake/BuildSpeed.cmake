# Build cost: precompiled headers and unity batches for every target, set in
# one place. orv_speed_up_targets() runs at the end of the top CMakeLists and
# walks every target, so a new source file or target needs nothing here.
#
# Precompiled headers: two shared sets, each built once by a small owner
# target and reused by every target of the same kind (compile options agree):
#   orv_pch_widgets - libraries and programs on Qt Widgets
#   orv_pch_tests   - GoogleTest executables (the widgets set and gtest, at
#                     the test programs' optimisation level)
# A target on Qt Core only, or on no Qt, gets none: loading a precompiled
# header is paid in page faults on its 135-190 MB (each page the compiler
# writes is copied), which on a virtual machine cost more processor time
# than parsing the few std and Qt Core headers such a unit includes (a
# rules unit: 14 s against 16.5 s; a source checked alone: 3.5 s against
# 5.2 s), while a unit on the widgets still gains a little.
#
# Unity batches: the sources of each library and executable are compiled
# in units of at most ORV_UNITY_MAX files, split evenly (63 files make
# two units of 32 and 31), so names at file scope (anonymous namespaces,
# statics) must differ between the files of a target. A file that cannot
# be merged gets the source property SKIP_UNITY_BUILD_INCLUSION. Each unit
# pays the precompiled header's load and the inline code of its headers
# once: a unit of 16 costs about two thirds of two units of 8, and one of
# the 19 sources of a library (-O2) or the 17 of a test program (-O0)
# about three quarters of the two units it replaces (the same inline code
# compiled once, not twice). A target's moc output is compiled in its last
# unit.
#
# Automoc runs moc with the project's include folders only (the wrapper
# below): moc reads every header it can find behind an #include, and the
# system and Qt headers, which give it nothing, were nine tenths of its
# time. Its output is the same but for the Q_MOC_INCLUDE lines of Qt's own
# headers, meant for Qt's own classes.
option(ORV_PCH "Precompiled headers shared by the targets" ON)
option(ORV_UNITY "Compile the sources of each target in batches" ON)
set(ORV_UNITY_MAX 32 CACHE STRING "Most sources merged in one unity unit")

# Debug information: line tables only (-g1), enough for readable crashes and
# backtraces; full variable tracking costs about a third of a clean build and
# is asked for with -DORV_FULL_DEBUG_INFO=ON where it pays.
option(ORV_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT ORV_FULL_DEBUG_INFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
           "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# ccache caches units on a precompiled header only with these sloppiness
# settings (the header's defines and its time macros are checked by the
# compiler). Its check that no source or header changed while a unit was
# compiled (a file newer than the compile's start is not remembered) is
# kept: the precompiled header is made before its units start, and they are
# cached all the same. A small sh launcher sets them: cmake -E env cost a
# tenth of a second of CPU for every unit. A unit's hit would hash the whole
# precompiled header (135-190 MB, most of the hit's cost): the launcher
# writes its checksum beside it (.gch.sum, removed before the header is made
# again and written only when it is made), which ccache hashes instead. A
# miss runs the compiler alone (depend mode: the unit's files are taken from
# the compiler's dependency list, with no preprocessor run before it, about
# a twentieth of a cold build's CPU), so a hit needs the same sources and
# headers, not only the same preprocessed text. Paths under the source
# folder are hashed relative to it and the working folder not at all, so a
# clone in another folder (a worktree) reuses what any other clone compiled
# into the same cache; a base folder set outside (CCACHE_BASEDIR) is kept.
# The test command, and so CI, compiles into a cache of its own checkout
# (tools/own-ccache.sh): ccache cannot tell a source saved anew while it was
# compiled. The script wraps a launcher that is ccache alone
# (Toolchain.cmake, or -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); any other
# launcher is left as it was given.
function(_orv_write_script path content)
  file(CONFIGURE OUTPUT ${path} CONTENT "${content}" @ONLY)
  file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
# The launcher's path when it is ccache alone and found, else empty.
function(_orv_ccache_launcher lang out)
  set(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}")
  set(path "")
  list(LENGTH launcher n)
  if(n EQUAL 1)
    get_filename_component(name "${launcher}" NAME)
    if(name STREQUAL "ccache")
      find_program(_orv_found_launcher NAMES "${launcher}" NO_CACHE)
      if(_orv_found_launcher)
        set(path "${_orv_found_launcher}")
      endif()
    endif()
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
# A text between single quotes in sh.
function(_orv_sh_quote text out)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()
foreach(lang CXX C)
  _orv_ccache_launcher(${lang} _orv_ccache_path)
  if(NOT ORV_PCH OR NOT _orv_ccache_path)
    continue()
  endif()
  if(lang STREQUAL "C" AND _orv_ccache_path STREQUAL _orv_ccache_path_CXX)
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
    continue()
  endif()
  set(_orv_ccache_path_${lang} ${_orv_ccache_path})
  _orv_sh_quote("${_orv_ccache_path}" _orv_ccache_q)
  _orv_sh_quote("${CMAKE_SOURCE_DIR}" _orv_source_q)
  set(_orv_script ${CMAKE_BINARY_DIR}/tools/ccache-pch)
  if(lang STREQUAL "C")
    set(_orv_script ${_orv_script}-c)
  endif()
  _orv_write_script(${_orv_script} [[#!/bin/sh
export CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=1 CCACHE_DEPEND=1
base=@_orv_source_q@
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$base}" CCACHE_NOHASHDIR=1
out= prev=
for a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done
case $out in
*.gch)
  rm -f "$out.sum"
  @_orv_ccache_q@ "$@" || exit
  md5sum < "$out" > "$out.sum" ;;
*) exec @_orv_ccache_q@ "$@" ;;
esac
]])
  set(CMAKE_${lang}_COMPILER_LAUNCHER ${_orv_script})
endforeach()

set(ORV_PCH_STD_HEADERS
  <algorithm> <cstdint> <cstring> <cstdio> <cstdlib> <filesystem> <functional>
  <map> <memory> <string> <vector>)
set(ORV_PCH_CORE_HEADERS
  ${ORV_PCH_STD_HEADERS}
  <QByteArray> <QDate> <QDir> <QFile> <QList> <QString> <QStringList> <QVariant>)
set(ORV_PCH_WIDGETS_HEADERS
  ${ORV_PCH_CORE_HEADERS}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout>
  <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>)
set(ORV_PCH_TESTS_HEADERS
  ${ORV_PCH_WIDGETS_HEADERS} <QTemporaryDir> <gtest/gtest.h>)

# The owners: an empty source compiled with the set, nothing else.
function(_orv_pch_owner name kind)
  set(src ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(kind STREQUAL "EXECUTABLE")
    file(CONFIGURE OUTPUT ${src} CONTENT "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${src})
  else()
    file(CONFIGURE OUTPUT ${src} CONTENT "// precompiled headers only\n")
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${src})
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# Every library, module and executable target of a folder and below.
function(_orv_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _orv_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The libraries a target links, direct and through the project's own
# targets (imported ones are leaves).
function(_orv_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(libs)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    foreach(l IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The batch size that splits a target's mergeable sources (and its moc
# output) evenly in units of at most ORV_UNITY_MAX.
function(_orv_unity_batch target out)
  get_target_property(sources ${target} SOURCES)
  set(n 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cxx|cc|c)$" OR src MATCHES "^\\$<")
      continue()
    endif()
    get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT skip)
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set(batch ${ORV_UNITY_MAX})
  if(n GREATER 0)
    math(EXPR units "(${n} + ${ORV_UNITY_MAX} - 1) / ${ORV_UNITY_MAX}")
    math(EXPR batch "(${n} + ${units} - 1) / ${units}")
  endif()
  set(${out} ${batch} PARENT_SCOPE)
endfunction()

# Automoc of every target through a moc that keeps only the include folders
# inside the source and build trees.
function(_orv_moc_project_includes targets)
  if(NOT TARGET Qt6::moc)
    return()
  endif()
  get_target_property(moc Qt6::moc LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/tools/moc-project-includes)
  set(src ${CMAKE_SOURCE_DIR})
  set(bin ${CMAKE_BINARY_DIR})
  _orv_write_script(${wrapper} [[#!/bin/sh
# moc without the system and Qt include folders (cmake/BuildSpeed.cmake).
for a do
  shift
  case $a in
    -I'@src@'/*|-I'@bin@'/*) set -- "$@" "$a" ;;
    -I*) ;;
    *) set -- "$@" "$a" ;;
  esac
done
exec '@moc@' "$@"
]])
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()

# Automoc off for a target none of whose sources, nor the header beside
# each source (the one automoc scans too), declares a Qt meta-object or
# includes a moc file: its scan and its empty output gave nothing.
function(_orv_drop_idle_automoc targets)
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(srcdir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(files)
    foreach(src IN LISTS sources)
      if(src MATCHES "^\\$<")
        # A generator expression: keep automoc, it cannot be read here.
        set(files)
        break()
      endif()
      if(NOT IS_ABSOLUTE ${src})
        set(src ${srcdir}/${src})
      endif()
      list(APPEND files ${src})
      if(src MATCHES "^(.*)\\.(cpp|cxx|cc)$")
        set(stem ${CMAKE_MATCH_1})
        list(APPEND files ${stem}.h ${stem}.hpp ${stem}.hxx ${stem}_p.h)
      endif()
    endforeach()
    if(NOT files)
      continue()
    endif()
    set(needs_moc OFF)
    foreach(f IN LISTS files)
      if(NOT EXISTS ${f})
        if(NOT f MATCHES "\\.(h|hpp|hxx)$")
          # A source made at build time: it may need moc.
          set(needs_moc ON)
          break()
        endif()
        continue()
      endif()
      file(STRINGS ${f} hit REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|[\"<]moc_|\\.moc[\">]" LIMIT_COUNT 1)
      if(hit)
        set(needs_moc ON)
        break()
      endif()
    endforeach()
    if(NOT needs_moc)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

function(orv_speed_up_targets)
  _orv_collect_targets(${CMAKE_SOURCE_DIR} targets)
  _orv_drop_idle_automoc("${targets}")
  if(ORV_UNITY)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        # The moc output joins the last unit through a one-line source
        # (automoc keeps its own file out of unity units): on its own it
        # paid the widgets headers and its classes' headers once more.
        get_target_property(automoc ${t} AUTOMOC)
        if(automoc)
          get_target_property(bindir ${t} BINARY_DIR)
          set(mocs ${bindir}/${t}_autogen/mocs_compilation.cpp)
          set(wrapper ${CMAKE_BINARY_DIR}/moc-units/${t}.cpp)
          file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${mocs}\"\n")
          set_source_files_properties(${mocs} TARGET_DIRECTORY ${t}
            PROPERTIES HEADER_FILE_ONLY ON)
          target_sources(${t} PRIVATE ${wrapper})
        endif()
        _orv_unity_batch(${t} batch)
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON
          UNITY_BUILD_BATCH_SIZE ${batch})
      endif()
    endforeach()
  endif()
  _orv_moc_project_includes("${targets}")
  if(NOT ORV_PCH)
    return()
  endif()
  _orv_pch_owner(orv_pch_widgets STATIC Qt6::Widgets)
  _orv_pch_owner(orv_pch_tests EXECUTABLE Qt6::Widgets GTest::gtest)
  target_precompile_headers(orv_pch_widgets PRIVATE ${ORV_PCH_WIDGETS_HEADERS})
  target_precompile_headers(orv_pch_tests PRIVATE ${ORV_PCH_TESTS_HEADERS})
  # The test programs' optimisation (orv_add_test): a header precompiled
  # at another level is not used.
  target_compile_options(orv_pch_tests PRIVATE ${ORV_TEST_OPTIONS})
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _orv_link_closure(${t} closure)
    # Objects of executables are -fPIE unless Qt's -fPIC follows, so only
    # targets on Qt share a set with the libraries.
    if("GTest::gtest" IN_LIST closure AND "Qt6::Widgets" IN_LIST closure
       AND type STREQUAL "EXECUTABLE")
      set(owner orv_pch_tests)
    elseif("GTest::gtest" IN_LIST closure OR "GTest::gtest_main" IN_LIST closure)
      continue()
    elseif("Qt6::Widgets" IN_LIST closure)
      set(owner orv_pch_widgets)
    else()
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM ${owner})
    # Loading the header costs more than the few lines of moc output
    # (compiled apart only without unity units).
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(bindir ${t} BINARY_DIR)
    if(automoc AND NOT ORV_UNITY)
      set_source_files_properties(${bindir}/${t}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
