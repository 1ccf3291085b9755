# The Debian package of the two programs, their manual pages, the example
# door files, the board recipes and the league's guide, under /usr
# (`make deb`). The package is
# made for the architecture of the machine that builds it (dpkg says which),
# and its dependencies are the packages of the shared libraries the programs
# are linked with (dpkg-shlibdeps), so the same recipe serves Debian and
# Raspberry Pi OS.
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
set(CPACK_STRIP_FILES ON)
set(QL_PACKAGE_MAINTAINER "QLEXOR maintainers <qlexor@localhost>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs load curses and libsodium when they first need them, which
# dpkg-shlibdeps cannot see (cmake/LoadedLibraries.cmake).
ql_loaded_library_depends(CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps manual pages gzip-compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CompressManualPages.cmake)
include(CPack)
