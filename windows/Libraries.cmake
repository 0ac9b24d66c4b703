# The Windows build's libraries and flags (included by the top CMakeLists.txt when cross-compiling
# for Windows with windows/toolchain.cmake). windows/build has built SDL2, its three libraries,
# FreeType, zlib and pugixml into TORQAL_WINDOWS_LIBS with the browser's recipe; they are static
# there, and offered here under the names the engine links.

if(NOT TORQAL_WINDOWS_LIBS)
  message(FATAL_ERROR "The Windows build is made by windows/build, which builds its libraries first")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${TORQAL_WINDOWS_LIBS})
list(PREPEND CMAKE_FIND_ROOT_PATH ${TORQAL_WINDOWS_LIBS})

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

set(ZLIB_ROOT ${TORQAL_WINDOWS_LIBS})
find_package(ZLIB REQUIRED)
# SDL_image decodes PNG and JPEG with its own stb code here; its package file still asks for
# the two libraries it would otherwise use.
foreach(unused JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${unused})
    add_library(${unused} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(pugixml REQUIRED CONFIG)
foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
find_package(Threads REQUIRED)
