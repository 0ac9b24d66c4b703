# The libraries that web/libraries.sh builds from the locked sources (web/deps.lock) into one
# folder, all static: found there and offered under the names the engine links. The browser's
# and the Windows build's Libraries.cmake both call it, with the folder their build made.
macro(torqal_find_locked_libraries folder)
  list(PREPEND CMAKE_PREFIX_PATH ${folder})
  list(PREPEND CMAKE_FIND_ROOT_PATH ${folder})
  set(ZLIB_ROOT ${folder})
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
endmacro()
