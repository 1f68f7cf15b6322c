# Precompiled headers. Every source file parses some 70,000 lines of the standard library
# before its own first line, the windows Qt's widget headers and the tests GoogleTest's on
# top. These headers are precompiled once per build folder, by four host targets, and every
# library (velm_library) and test program (velm_test) takes the one of its kind:
#
#   velm_pch_library     standard library                        libraries without Qt
#   velm_pch_library_qt  standard library, Qt widgets            libraries using Qt widgets
#   velm_pch_test        standard library, GoogleTest            tests without Qt
#   velm_pch_test_qt     standard library, Qt widgets, GoogleTest tests using Qt widgets
#
# GCC takes a precompiled header only from a compile with the same flags (position-independent
# code, Qt's definitions); each host is built like the targets that use it. Targets of another
# kind (a Qt library without widgets, the programs' main files, helpers) precompile nothing.
# They are switched on with -DVELM_PCH=ON (the option is declared in the top CMakeLists.txt,
# beside the compiler cache it needs settings for); a build without them shows a source file
# that forgot an include.

set(VELM_PCH_STD
  <algorithm> <array> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view>
  <system_error> <utility> <vector>)
set(VELM_PCH_QT
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QKeyEvent> <QLabel> <QLineEdit>
  <QListWidget> <QMenu> <QPainter> <QPointer> <QPrinter> <QPushButton> <QString> <QTimer>
  <QWidget>)
set(VELM_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# The host's own source: an empty file; the host exists for its precompiled header.
set(_velm_pch_host_source ${CMAKE_BINARY_DIR}/velm_pch_host.cpp)
file(CONFIGURE OUTPUT ${_velm_pch_host_source}
     CONTENT "// Compiled only so that its target builds the precompiled headers.\n")

# True when <target> or anything it links (transitively) links <wanted>.
function(_velm_links target wanted out)
  set(_pending ${target})
  set(_seen)
  set(_found FALSE)
  while(_pending)
    list(POP_FRONT _pending _item)
    if(_item IN_LIST _seen OR NOT TARGET ${_item})
      continue()
    endif()
    list(APPEND _seen ${_item})
    get_target_property(_real ${_item} ALIASED_TARGET)
    if(_real)
      set(_item ${_real})
    endif()
    if(_item STREQUAL wanted)
      set(_found TRUE)
      break()
    endif()
    get_target_property(_type ${_item} TYPE)
    set(_links)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${_item} LINK_LIBRARIES)
    endif()
    get_target_property(_interface ${_item} INTERFACE_LINK_LIBRARIES)
    foreach(_list _links _interface)
      if(${_list})
        list(APPEND _pending ${${_list}})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(_velm_pch_host name)
  if(TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(ARG "PIC" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} STATIC ${_velm_pch_host_source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ${ARG_PIC})
endfunction()

# velm_precompile_headers(<target> LIBRARY|TEST)
# Gives <target> the precompiled headers of its kind (see above), or none.
function(velm_precompile_headers target kind)
  if(NOT VELM_PCH)
    return()
  endif()
  _velm_links(${target} Qt6::Core _uses_qt)
  _velm_links(${target} Qt6::Widgets _uses_widgets)
  if(_uses_qt AND NOT _uses_widgets)
    return()
  endif()
  set(_qt_libs Qt6::Widgets Qt6::PrintSupport)
  if(kind STREQUAL "LIBRARY" AND _uses_widgets)
    _velm_pch_host(velm_pch_library_qt PIC HEADERS ${VELM_PCH_STD} ${VELM_PCH_QT} LIBS ${_qt_libs})
    set(_host velm_pch_library_qt)
  elseif(kind STREQUAL "LIBRARY")
    _velm_pch_host(velm_pch_library PIC HEADERS ${VELM_PCH_STD})
    set(_host velm_pch_library)
  elseif(kind STREQUAL "TEST" AND _uses_widgets)
    # Qt's targets make every program that uses them position-independent.
    _velm_pch_host(velm_pch_test_qt PIC HEADERS ${VELM_PCH_STD} ${VELM_PCH_QT} ${VELM_PCH_GTEST}
                   LIBS ${_qt_libs} GTest::gmock)
    set(_host velm_pch_test_qt)
  elseif(kind STREQUAL "TEST")
    _velm_pch_host(velm_pch_test HEADERS ${VELM_PCH_STD} ${VELM_PCH_GTEST} LIBS GTest::gmock)
    set(_host velm_pch_test)
  else()
    message(FATAL_ERROR "velm_precompile_headers: unknown kind ${kind}")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_host})
endfunction()
