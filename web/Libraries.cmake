# The browser build's libraries and flags (included by the top CMakeLists.txt under EMSCRIPTEN).
# web/build has built SDL2, its three libraries, FreeType, zlib and pugixml into
# TORQAL_WEB_LIBS; they are static there, and offered here under the names the engine links.

if(NOT TORQAL_WEB_LIBS)
  message(FATAL_ERROR "The browser build is made by web/build, which builds its libraries first")
endif()

# Exceptions: caught only by the driver (a script's errors) and where a thread cannot be had.
# In the browser a function compiled for catching pays for it on every call it makes (each goes
# through a JavaScript trampoline), so only the files that throw and catch are compiled so:
# the loop, the battle and the drawing run without. The link brings the runtime that catches.
add_link_options(-fexceptions)
file(GLOB TORQAL_WEB_CATCHING CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/driver/*.cpp)
list(APPEND TORQAL_WEB_CATCHING ${CMAKE_SOURCE_DIR}/engine/assets/TextureCache.cpp
     ${CMAKE_SOURCE_DIR}/engine/platform/PngWriter.cpp)
set_source_files_properties(${TORQAL_WEB_CATCHING} PROPERTIES COMPILE_OPTIONS -fexceptions
                            SKIP_PRECOMPILE_HEADERS ON)  # (the headers are precompiled without)

include(${CMAKE_SOURCE_DIR}/web/LockedLibraries.cmake)
torqal_find_locked_libraries(${TORQAL_WEB_LIBS})
# No threads in the page (they would need special HTTP headers): the store syncs on the main thread.
add_library(Threads::Threads INTERFACE IMPORTED)
