# Tests of a cross build for Windows: GoogleTest built from source with the
# cross compiler, every test program run through Wine in a prefix of the
# build's own, and every Wine call under a time limit.

set(VEMBRO_GTEST_SORGENTI /usr/src/googletest CACHE PATH
  "GoogleTest sources to build for the cross build's tests")
set(VEMBRO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH
  "Wine prefix in which the cross build's tests run")
set(VEMBRO_WINE_LIMITE 120 CACHE STRING
  "Seconds after which a Wine call is stopped")

if(NOT EXISTS ${VEMBRO_GTEST_SORGENTI}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${VEMBRO_GTEST_SORGENTI}: "
    "install Debian's googletest package or set VEMBRO_GTEST_SORGENTI")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VEMBRO_GTEST_SORGENTI} googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(libreria gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${libreria})
    add_library(GTest::${libreria} ALIAS ${libreria})
  endif()
endforeach()

# How a Windows program of the build is started on this machine.
find_program(VEMBRO_WINE wine)
if(NOT VEMBRO_WINE)
  message(WARNING "No wine found: the tests of this build cannot run here")
  set(VEMBRO_WINE wine)
endif()
set(VEMBRO_WINE_COMANDO
  env WINEPREFIX=${VEMBRO_WINEPREFIX} WINEDEBUG=-all
  timeout -k 5 ${VEMBRO_WINE_LIMITE} ${VEMBRO_WINE})
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEMBRO_WINE_COMANDO})
endif()
