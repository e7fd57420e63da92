# Run by CPack on the Debian package's files, once they are staged and
# before they are packed: what Debian asks of a package beyond what
# "cmake --install" puts in place.
#   - The copyright file, in Debian's machine-readable format, takes the
#     place of the license's text, which Debian keeps once for every
#     package in /usr/share/common-licenses.
#   - The changelog and the manual page are compressed with gzip -9n: no
#     name and no time in them, so that the same sources always give the
#     same bytes.
#   - The program loses the sections that strip leaves, .comment and
#     .note, as Debian's own tools strip programs.
#   - lintian's overrides: the one tag that it reports wrongly, with why.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(radice ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(documenti ${radice}/${CPACK_VEMBRO_DOCDIR})

file(REMOVE ${documenti}/LICENSE)
file(COPY_FILE ${CPACK_VEMBRO_SORGENTI}/cmake/copyright ${documenti}/copyright)
execute_process(
  COMMAND gzip -9n ${documenti}/changelog ${radice}/${CPACK_VEMBRO_MANDIR}/man1/vembro.1
  COMMAND_ERROR_IS_FATAL ANY)
file(MAKE_DIRECTORY ${radice}/share/lintian/overrides)
file(COPY_FILE ${CPACK_VEMBRO_SORGENTI}/cmake/lintian-overrides ${radice}/share/lintian/overrides/vembro)
execute_process(
  COMMAND ${CPACK_VEMBRO_STRIP} --remove-section=.comment --remove-section=.note
          ${radice}/${CPACK_VEMBRO_BINDIR}/vembro
  COMMAND_ERROR_IS_FATAL ANY)
