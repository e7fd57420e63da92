# Installing and shipping vembro.
#
#   cmake --install <build> --prefix ~/.local    bin/vembro, the manual page,
#                                                the license and the changelog
#   cpack -G DEB     (in a Release build)        vembro_<version>_<arch>.deb
#   cpack -G ZIP     (in the Windows build)      vembro-<version>-win64.zip
#
# The version is the project's, for the packages and the manual page alike.
# An install holds what a user of the installed program needs: the manual
# page is its documentation, and nothing about building or testing goes
# with it. The Debian package is made from the same install, then brought
# to Debian's rules by pacchetto_deb.cmake (the copyright file, the
# changelog and the manual page compressed, the program stripped bare), so
# that lintian finds nothing to report.
include(GNUInstallDirs)

set(VEMBRO_MAINTAINER "vembro maintainers <maintainers@users.noreply.c-seed-f704238c.example>"
  CACHE STRING "Who answers for the packages, as \"name <e-mail>\"")

# Writes the manual page into the build folder with the project's version
# in its footer: the ".TH VEMBRO 1 <date> vembro" of the source becomes
# ".TH VEMBRO 1 <date> "vembro <version>"". Editing the page reconfigures.
function(paginaManuale sorgente destinazione)
  file(READ ${sorgente} pagina)
  string(REGEX REPLACE "(\n\\.TH VEMBRO 1 [^ \n]+ )vembro "
    "\\1\"vembro ${PROJECT_VERSION}\" " conVersione "${pagina}")
  if(conVersione STREQUAL pagina)
    message(FATAL_ERROR "${sorgente}: no line \".TH VEMBRO 1 <date> vembro ...\" to put the version in")
  endif()
  set(scritta "")
  if(EXISTS ${destinazione})
    file(READ ${destinazione} scritta)
  endif()
  if(NOT scritta STREQUAL conVersione)
    file(WRITE ${destinazione} "${conVersione}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sorgente})
endfunction()

if(WIN32)
  # The zip: the program, the README and the license side by side; the
  # program needs no DLL beyond Windows' own. Windows has no reader of
  # manual pages, so the README is the zip's documentation.
  install(TARGETS vembro RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
else()
  paginaManuale(${PROJECT_SOURCE_DIR}/man/vembro.1 ${PROJECT_BINARY_DIR}/vembro.1)
  install(TARGETS vembro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/vembro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
  # What pacchetto_deb.cmake needs to know, passed on by CPack.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/pacchetto_deb.cmake)
  set(CPACK_VEMBRO_SORGENTI ${PROJECT_SOURCE_DIR})
  set(CPACK_VEMBRO_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(CPACK_VEMBRO_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_VEMBRO_MANDIR ${CMAKE_INSTALL_MANDIR})
  set(CPACK_VEMBRO_STRIP ${CMAKE_STRIP})
endif()

set(CPACK_PACKAGE_NAME vembro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEMBRO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "personal records kept in memory, from a one-key menu")
set(CPACK_PACKAGE_DESCRIPTION
  "vembro keeps a list of personal records (first name, surname, salary) in
memory for as long as it runs, driven from a one-key menu in Italian: add a
record, list the records newest first, delete the newest one, exit. The
fields are typed at the terminal, where GNU Readline edits them, or come
from a redirected input. Nothing is written to disk.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
