# velm_library(<name> [DEPS <targets>...])
# One static library per source folder. Sources are globbed from the folder (not its
# subfolders), so adding a file needs no CMake edit; a folder without sources yet becomes
# an interface library that still carries its dependencies.
function(velm_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    velm_precompile_headers(${name} LIBRARY)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# velm_test(<name> DIR <folder under tests/> [DEPS <targets>...] [XSERVER])
# One GoogleTest program per test folder, from every *.cpp in it; each test case is
# registered with CTest and runs with the offscreen Qt platform, or with XSERVER on an X
# server of its own without a window manager (tests/support/with_xvfb.py: a fresh Xvfb on a
# free display for every test case, ended with it).
function(velm_test name)
  cmake_parse_arguments(ARG "XSERVER" "DIR" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.h)
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${name} ${_sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main velm_testsupport)
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  velm_precompile_headers(test_${name} TEST)
  # The environment goes through "cmake -E env" as the launcher of both the test
  # discovery and the test runs: gtest_discover_tests would split an ENVIRONMENT list.
  # Qt keeps its own state (the file dialog's history in QtProject.conf) in the XDG
  # folders: they point into the build folder, so no test writes into the user's own.
  if(ARG_XSERVER)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(_display "${Python3_EXECUTABLE};${PROJECT_SOURCE_DIR}/tests/support/with_xvfb.py;${CMAKE_COMMAND};-E;env")
  else()
    set(_display "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen")
  endif()
  set_target_properties(test_${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${_display};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/xdg/config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/tests/xdg/data;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tests/xdg/cache;VELM_TEST_BIN=${CMAKE_BINARY_DIR}/bin;VELM_TEST_PROGRAMS=${CMAKE_BINARY_DIR}/tests/program;VELM_TEST_TOOLS=${CMAKE_BINARY_DIR}/tests")
  # Listing the cases of an X server test starts a server too, which a loaded machine may
  # take longer than the default five seconds for.
  #
  # Every case takes one of two kinds of slot ("./velm test" hands CTest a resource file):
  # "cpus", as many as the machine has cores, for the cases that compute, and "waits" for
  # the cases that mostly sleep while another handle holds a lock for a lock's patience.
  # The waiting cases are named in tests/waiting_tests.cmake (VELM_WAITING_TESTS_<name>,
  # GoogleTest filter patterns); they run beside the computing ones, so a sleeping case
  # does not keep a core idle. A check (waiting_tests.<name>) fails when a pattern there
  # no longer names a case, so a renamed case cannot slip back into the "cpus" slots
  # unnoticed.
  set(_waiting ${VELM_WAITING_TESTS_${name}})
  if(_waiting)
    list(JOIN _waiting ":" _filter)
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "-${_filter}"
      PROPERTIES TIMEOUT 300 RESOURCE_GROUPS "cpus:1")
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${_filter}"
      TEST_LIST test_${name}_WAITING
      PROPERTIES TIMEOUT 300 RESOURCE_GROUPS "waits:1" LABELS waits)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME waiting_tests.${name}
             COMMAND ${_display} ${Python3_EXECUTABLE}
                     ${PROJECT_SOURCE_DIR}/tests/support/check_waiting_tests.py
                     $<TARGET_FILE:test_${name}> ${_waiting})
    set_tests_properties(waiting_tests.${name} PROPERTIES TIMEOUT 120 RESOURCE_GROUPS "cpus:1")
  else()
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 RESOURCE_GROUPS "cpus:1")
  endif()
endfunction()
