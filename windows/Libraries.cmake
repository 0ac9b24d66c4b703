# The Windows build's libraries and flags (included by the top CMakeLists.txt when cross-compiling
# for Windows with windows/toolchain.cmake). windows/build has built SDL2, its three libraries,
# FreeType, zlib and pugixml into TORQAL_WINDOWS_LIBS with the browser's recipe; they are static
# there, and offered here under the names the engine links.

if(NOT TORQAL_WINDOWS_LIBS)
  message(FATAL_ERROR "The Windows build is made by windows/build, which builds its libraries first")
endif()

# M_PI under -std=c++20; the C library's own printf family (C99 formats such as %zu, and numbers
# printed as glibc prints them); Unicode Win32 calls; Windows 10 and later.
add_compile_definitions(_USE_MATH_DEFINES __USE_MINGW_ANSI_STDIO=1 UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                        NOMINMAX _WIN32_WINNT=0x0A00)
# One program with no DLLs of its own (only Windows' own); ASLR, high-entropy addresses and no
# executable data. The stack protector's runtime (libssp) comes with the driver's flag.
add_link_options(-static -Wl,--dynamicbase,--high-entropy-va,--nxcompat)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  add_link_options(-fstack-protector-strong)
endif()

include(${CMAKE_SOURCE_DIR}/web/LockedLibraries.cmake)
torqal_find_locked_libraries(${TORQAL_WINDOWS_LIBS})
find_package(Threads REQUIRED)
