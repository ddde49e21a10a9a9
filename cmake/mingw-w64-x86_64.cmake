# Cross-compiles the editor for 64-bit Windows with Debian's MinGW-w64 (posix threads) against a
# Qt for MinGW (scripts/windows/find-qt), using the host tools (moc, rcc, uic) of the installed
# Debian Qt of the same version:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVELMORA_QT_WINDOWS=$(scripts/windows/find-qt)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT VELMORA_QT_WINDOWS AND DEFINED ENV{VELMORA_QT_WINDOWS})
  set(VELMORA_QT_WINDOWS "$ENV{VELMORA_QT_WINDOWS}")
endif()
set(VELMORA_QT_WINDOWS "${VELMORA_QT_WINDOWS}" CACHE PATH "The Qt for MinGW-w64 to build against")
# try_compile projects read this file again and need the same Qt.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_QT_WINDOWS)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VELMORA_QT_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(VELMORA_QT_WINDOWS)
  list(PREPEND CMAKE_PREFIX_PATH "${VELMORA_QT_WINDOWS}/lib/cmake")
endif()
# moc, rcc and uic run here: Debian's own, of the same Qt version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# The MinGW runtime DLLs that every program needs beside it.
set(VELMORA_MINGW_RUNTIME_DIRS /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

# ctest and the test programs run the Windows programs under Wine (scripts/windows/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run)
