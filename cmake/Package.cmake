# The Debian package, made by CPack (scripts/package): everything the install rules put under
# /usr. Its Depends name the Linux tools the stand-ins run (scripts/runtime-tools, shared with
# scripts/install-deps) and the libraries the programs link (found by dpkg-shlibdeps).
set(UPSIFT_PACKAGE_MAINTAINER "Upsift maintainers <upsift@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")

file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/runtime-tools UPSIFT_RUNTIME_TOOLS REGEX "^[^#]")
list(JOIN UPSIFT_RUNTIME_TOOLS ", " UPSIFT_RUNTIME_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME upsift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${UPSIFT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "upload checker door for multi-node BBSes")
set(CPACK_PACKAGE_DESCRIPTION "\
Upsift checks an upload the moment a caller finishes sending it to a
BBS. The BBS starts it as a door on the caller's node. It tests the file
with the real archivers, a virus scanner and its own GIF and Teledisk
checkers, repacks it, strips other boards' adverts, replaces the ZIP
comment, takes its FILE_ID.DIZ, looks for duplicates and rejects bad
uploads with reports, showing its progress to the sysop and, in ANSI
colour, to the caller.

A sample board is in /usr/share/doc/upsift/examples.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${UPSIFT_RUNTIME_DEPENDS})
include(CPack)
