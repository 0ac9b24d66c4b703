# The Windows program (included by the top CMakeLists.txt after the torqal target exists): the GUI
# subsystem (no console window of its own; desktop/main.cpp attaches to the one it was started
# from), its icon, version and manifest, and the version file windows/build names the downloads by.
set_target_properties(torqal PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(torqal PRIVATE shell32)  # CommandLineToArgvW

set(gen ${CMAKE_CURRENT_BINARY_DIR}/windows)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TORQAL_ICON ${gen}/torqal.ico)
set(icon_pngs)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_pngs ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/torqal.png)
endforeach()
add_custom_command(OUTPUT ${TORQAL_ICON}
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/windows/make-icon.py ${TORQAL_ICON} ${icon_pngs}
                   DEPENDS ${CMAKE_SOURCE_DIR}/windows/make-icon.py ${icon_pngs} VERBATIM)
set(TORQAL_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(TORQAL_RC_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(TORQAL_MANIFEST ${gen}/torqal.manifest)
configure_file(${CMAKE_SOURCE_DIR}/windows/torqal.manifest ${TORQAL_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/windows/torqal.rc.in ${gen}/torqal.rc @ONLY)
set_source_files_properties(${gen}/torqal.rc PROPERTIES OBJECT_DEPENDS "${TORQAL_ICON};${TORQAL_MANIFEST}")
target_sources(torqal PRIVATE ${gen}/torqal.rc)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/version ${PROJECT_VERSION})
