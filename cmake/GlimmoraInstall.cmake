# Installation and the Debian package: the game, its generated content, the
# desktop entry, the icon theme sizes and the AppStream metadata, where a
# Linux desktop looks for them.
#   cmake --install build --prefix /usr/local
#   (cd build && cpack -G DEB)
include(GNUInstallDirs)

set(GLIMMORA_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/glimmora/content)
set(GLIMMORA_APP_ID org.glimmora.Glimmora)

if(TARGET glimmora_app_lib)
  # The installed game finds its content from its own path, so the package
  # may be unpacked under any prefix.
  file(RELATIVE_PATH content_from_bin /${CMAKE_INSTALL_BINDIR} /${GLIMMORA_INSTALL_CONTENT_DIR})
  target_compile_definitions(glimmora_app_lib PRIVATE GLIMMORA_INSTALLED_CONTENT_RELATIVE="${content_from_bin}")
endif()

if(TARGET glimmora)
  install(TARGETS glimmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(GLIMMORA_CONTENT)
  # desktop/ holds what the desktop reads (icons), not the game.
  install(DIRECTORY ${GLIMMORA_CONTENT_DIR}/ DESTINATION ${GLIMMORA_INSTALL_CONTENT_DIR}
          PATTERN desktop EXCLUDE)
  install(DIRECTORY ${GLIMMORA_CONTENT_DIR}/desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${GLIMMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${GLIMMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME glimmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Glimmora")
set(CPACK_PACKAGE_CONTACT "Glimmora developers <glimmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle of jelly blocks with items")
set(CPACK_PACKAGE_DESCRIPTION
    "Steer falling pieces of jelly blocks, clear rows and set off the items they carry\n(bombs, lasers, pushes, chocolate, holes, ghost preview, magic ground).\nThree modes: classic, time and shower.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds what the binary links (SDL2, SDL2_ttf, libspng,
# SQLite, ...); SDL2_mixer and SDL2_image are opened with dlopen, so they are
# named here. libcurl is opened only for the friends service: recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libsdl2-image-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4")
set(CPACK_GENERATOR DEB)
include(CPack)
