# Tests of a cross build for Windows: GoogleTest built from source with the
# cross compiler, every test program run through Wine in a prefix of the
# build's own, and every Wine call under a time limit.

set(VEMBRO_GTEST_SOURCES /usr/src/googletest CACHE PATH
  "GoogleTest sources to build for the cross build's tests")
set(VEMBRO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH
  "Wine prefix in which the cross build's tests run")
set(VEMBRO_LAUNCH_TIMEOUT 120 CACHE STRING
  "Seconds after which a Wine call is stopped")

if(NOT EXISTS ${VEMBRO_GTEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${VEMBRO_GTEST_SOURCES}: "
    "install Debian's googletest package or set VEMBRO_GTEST_SOURCES")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VEMBRO_GTEST_SOURCES} googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(libreria gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${libreria})
    add_library(GTest::${libreria} ALIAS ${libreria})
  endif()
endforeach()

# How a Windows program of the build is started on this machine.
find_program(VEMBRO_LAUNCHER wine)
if(NOT VEMBRO_LAUNCHER)
  message(WARNING "No wine found: the tests of this build cannot run here")
  set(VEMBRO_LAUNCHER wine)
endif()
set(VEMBRO_LAUNCH_COMMAND
  env WINEPREFIX=${VEMBRO_WINEPREFIX} WINEDEBUG=-all
  timeout -k 5 ${VEMBRO_LAUNCH_TIMEOUT} ${VEMBRO_LAUNCHER})
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEMBRO_LAUNCH_COMMAND})
endif()
