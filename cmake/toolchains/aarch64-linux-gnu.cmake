# Cross-compiles for 64-bit ARM Linux with Debian's cross compiler, against the
# arm64 libraries Debian's multi-arch packages install beside the machine's own
# (tools/install-arm64-deps.sh). What the build runs of its own output (JUCE's
# LV2 helper, a test's discovery) runs under user-mode emulation.
set (CMAKE_SYSTEM_NAME Linux)
set (CMAKE_SYSTEM_PROCESSOR aarch64)

set (armTriple aarch64-linux-gnu)
set (CMAKE_C_COMPILER ${armTriple}-gcc)
set (CMAKE_CXX_COMPILER ${armTriple}-g++)
set (CMAKE_LIBRARY_ARCHITECTURE ${armTriple})
set (PKG_CONFIG_EXECUTABLE ${armTriple}-pkg-config CACHE FILEPATH "pkg-config for arm64")
set (CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Every product and sum rounded on its own, as on x86-64: GCC would otherwise fuse them into
# multiply-adds here, and the lanes and the plain paths, or the two builds, would part by a bit.
set (CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set (CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

set (CMAKE_FIND_ROOT_PATH /usr/${armTriple})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
