# What `cmake --install` puts where (GNU layout), and the Debian package CPack builds from it.
# Included from the top-level CMakeLists.txt after the torqal target exists.

set(TORQAL_APP_ID org.torqal.Torqal)  # desktop entry and AppStream component id
set(TORQAL_CONTACT "The TORQAL developers <torqal@example.org>")  # maintainer of the package
set(TORQAL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/torqal)
set(TORQAL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(pkg ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(gen ${CMAKE_CURRENT_BINARY_DIR}/packaging)

install(TARGETS torqal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# (The artists' contact sheet of every picture is kept in docs/art/, out of the assets.)
install(DIRECTORY assets/ DESTINATION ${TORQAL_ASSET_DIR})
install(FILES ${pkg}/${TORQAL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The homepage (screenshots are published under it) and the contact are filled in from above.
foreach(file ${TORQAL_APP_ID}.metainfo.xml copyright changelog)
  configure_file(${pkg}/${file}.in ${gen}/${file} @ONLY)
endforeach()
install(FILES ${gen}/${TORQAL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${TORQAL_ICON_SIZES})
  install(FILES ${pkg}/icons/${size}x${size}/torqal.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual page and change log go in compressed, as Debian wants them (-n: no time stamp inside).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(source ${pkg}/torqal.6 ${gen}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${gen}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${gen}/${name}.copy
                     COMMAND ${GZIP_PROGRAM} -9nf ${gen}/${name}.copy
                     COMMAND ${CMAKE_COMMAND} -E rename ${gen}/${name}.copy.gz ${gen}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${gen}/${name}.gz)
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${compressed})
install(FILES ${gen}/torqal.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${gen}/changelog.gz ${gen}/copyright DESTINATION ${TORQAL_DOC_DIR})

# --- The Debian package: cpack -G DEB (or the `package` target) in a build folder -----------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torqal)
set(CPACK_PACKAGE_VENDOR "The TORQAL developers")
set(CPACK_PACKAGE_CONTACT ${TORQAL_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: fire nets at monsters and catch them")
# Debian shows these lines as they are: keep each under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "TORQAL is a single-player 2D arcade game. A cannon at the bottom of the\n"
       "screen fires nets at the monsters that walk across it; every capture pays\n"
       "gold and experience and counts toward the three tasks of each of the eight\n"
       "levels.\n"
       "\n"
       "Six guns, a bet multiplier, three skills, stars to collect on the level\n"
       "map, a daily sign-in and shops for ammunition and skills. Progress is\n"
       "saved in the player's data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
