# Cross-building on Debian for another of its architectures (`make deb
# ARCH=arm64`): Debian's cross compiler for the GNU type QL_GNU_TYPE
# (crossbuild-essential-<arch>), and the libraries of that architecture where
# multiarch installs them (libncurses-dev:<arch>, libsodium-dev:<arch>), found
# through their pkg-config files. QL_DEBIAN_ARCH names the package's
# architecture.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${QL_GNU_TYPE}-g++)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QL_GNU_TYPE}/pkgconfig:/usr/share/pkgconfig)
