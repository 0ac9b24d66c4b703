# The browser build's libraries and flags (included by the top CMakeLists.txt under EMSCRIPTEN).
# web/build has built SDL2, its three libraries, FreeType, zlib and pugixml into
# TORQAL_WEB_LIBS; they are static there, and offered here under the names the engine links.

if(NOT TORQAL_WEB_LIBS)
  message(FATAL_ERROR "The browser build is made by web/build, which builds its libraries first")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${TORQAL_WEB_LIBS})
list(PREPEND CMAKE_FIND_ROOT_PATH ${TORQAL_WEB_LIBS})

# The game throws and catches (a script's errors, a damaged file): exceptions at compile and link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(ZLIB_ROOT ${TORQAL_WEB_LIBS})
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

# The static builds export only their -static names.
foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
# No threads in the page (they would need special HTTP headers): the store syncs on the main thread.
add_library(Threads::Threads INTERFACE IMPORTED)
