# Debian's armhf: 32-bit Raspberry Pi OS (ARMv7 with hardware floating point).
set(QL_DEBIAN_ARCH armhf)
set(QL_GNU_TYPE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
# Every part is built by this one compiler, so GCC's note that it passes some
# arguments unlike GCC 6 did says nothing here.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
