# The cross-build for Windows with Debian's MinGW (x86_64-w64-mingw32, the POSIX-threads
# compilers). QS_WINDOWS_PREFIX is the cache's prefix where the libraries were installed
# (scripts/windows/); the program's build finds them there and nowhere on this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QS_WINDOWS_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QS_WINDOWS_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QS_WINDOWS_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${QS_WINDOWS_HOST}-windres)
if(NOT QS_WINDOWS_PREFIX AND DEFINED ENV{QS_WINDOWS_PREFIX})
  set(QS_WINDOWS_PREFIX $ENV{QS_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH ${QS_WINDOWS_PREFIX} /usr/${QS_WINDOWS_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the prefix's .pc files
set(ENV{PKG_CONFIG_LIBDIR} ${QS_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
