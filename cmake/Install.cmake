# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it
# (`cpack -G DEB` in the release build; tools/package/build-deb.sh builds and checks it):
#   bin/highrise                                   the program
#   share/highrise/content/                        content/ and the generated content (sounds)
#   share/applications/highrise.desktop            the desktop entry
#   share/icons/hicolor/256x256/apps/highrise.png  its icon (the window's too, from the content)
# The program finds the content from its own folder (HR_INSTALLED_CONTENT, Assets.cpp), so the
# installed tree can be moved as a whole.

# Components: "game" is all of it but the game library of a shared-library build ("library").
install(TARGETS highrise RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
if(HR_SHARED_LIBRARY)
  install(TARGETS hr LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${HR_INSTALL_CONTENT_DIR} COMPONENT game)
# Everything the build generates into the content: the sounds, and music once there is some.
install(DIRECTORY ${HR_GENERATED_CONTENT_DIR}/ DESTINATION ${HR_INSTALL_CONTENT_DIR}
  COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/apps/highrise/highrise.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/content/icons/highrise.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT game)

# [SECTION] The Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME highrise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Highrise developers")
set(CPACK_PACKAGE_CONTACT "Highrise developers <highrise@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mission-based third-person shooter in a tower block")
set(CPACK_PACKAGE_DESCRIPTION
  "Fight your way up a tower block, level by level. Texts in Chinese and English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as Debian 12 names them (what dpkg-shlibdeps finds for the
# release build), and the GL and EGL loaders SDL opens for the window; Mesa's drivers give a GL
# context on any machine.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34), libstdc++6 (>= 11), libgcc-s1 (>= 3.0), libsdl2-2.0-0 (>= 2.0.14), libbullet3.24 (>= 3.24+dfsg), libopenal1 (>= 1.14), libsqlite3-0 (>= 3.20.0), libstb0 (>= 0.0~git20180212.15.e6afb9c), libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
