# The Debian package of the two programs, their manual pages, the door's
# files, the examples and the documentation, under /usr (`make deb`). The
# package is made for the architecture the programs are built for: this
# machine's (dpkg says which), or the one a cross build names
# (QL_DEBIAN_ARCH, set by cmake/cross/<arch>.cmake). Its dependencies are
# the packages of the shared libraries the programs are linked with
# (dpkg-shlibdeps, for that architecture), so the same recipe serves Debian
# and Raspberry Pi OS.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qlexor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-game door for BBS hosts, and its configuration editor")
set(CPACK_PACKAGE_DESCRIPTION [[
qlexor is a word-game door: a bulletin board system starts it for a
caller, it reads the board's drop file, plays over the caller's line with
ANSI and the PC character set, keeps monthly statistics and top-ten
bulletins, and writes the drop file back. qlconfig edits its
configuration file.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Whoever builds the package is its maintainer: `make deb` passes MAINTAINER
# (or Debian's DEBFULLNAME and DEBEMAIL) to cpack; this is the default. The
# address is in a domain kept for examples, so no mail reaches a stranger.
set(QL_DEBIAN_MAINTAINER "QLEXOR maintainers <qlexor@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QL_DEBIAN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QL_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QL_DEBIAN_ARCH})
endif()
# The programs load curses and libsodium when they first need them, which
# dpkg-shlibdeps cannot see (cmake/LoadedLibraries.cmake).
ql_loaded_library_depends(CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Read by cpack itself: dpkg-shlibdeps is told the package's architecture.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackArchitecture.cmake)
# The programs are stripped as Debian strips them (by the strip of the
# architecture they are built for), and manual pages and the changelog are
# kept gzip-compressed.
set(CPACK_QL_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/CompressDocumentation.cmake)
include(CPack)
