# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread needs). windows/build passes it as CMAKE_TOOLCHAIN_FILE, for the libraries and the game.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TORQAL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TORQAL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORQAL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TORQAL_MINGW}-windres)
set(CMAKE_AR ${TORQAL_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TORQAL_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")
# Libraries and headers from the cross prefix (and CMAKE_FIND_ROOT_PATH's), programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TORQAL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
