# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX-thread
# compilers). The C and C++ runtimes and winpthread are linked statically, so
# the binaries need nothing beyond Windows' own DLLs.
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (mingwTriple x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${mingwTriple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${mingwTriple}-g++-posix)
set (CMAKE_RC_COMPILER ${mingwTriple}-windres)

# Libraries built for MinGW by tools/install-windows-deps.sh, then the MinGW sysroot.
set (TESSALOOM_WINDOWS_DEPS "" CACHE PATH "Prefix of the static MinGW libpng and libjpeg")
set (CMAKE_FIND_ROOT_PATH ${TESSALOOM_WINDOWS_DEPS} /usr/${mingwTriple})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set (CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
