# Cross-building the Windows program with Debian's mingw-w64, the g++ of
# POSIX threads (whose run-time has std::thread and std::mutex):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The build's own tools come from a native build (LOGARIX_HOST_TOOLS, see
# cmake/HostTools.cmake); scripts/build-windows makes both.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LOGARIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LOGARIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LOGARIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LOGARIX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LOGARIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools built for Windows run under Wine.
find_program(LOGARIX_WINE wine)
if(LOGARIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOGARIX_WINE})
endif()
