# Debian's arm64: 64-bit Raspberry Pi OS and the ARM servers.
set(QL_DEBIAN_ARCH arm64)
set(QL_GNU_TYPE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
