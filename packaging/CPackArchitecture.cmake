# Read by cpack before it makes the package: dpkg-shlibdeps, which cpack runs
# to find the package's dependencies, looks for the libraries and the objdump
# of the architecture in DEB_HOST_ARCH (a cross build's, or this machine's).
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
endif()
