# Installing the game the way a Debian package lays it out: the executable in bin/, its assets in
# share/quorvik/assets (found relative to the executable), a desktop entry and its icon in the XDG places,
# the documents in share/doc/quorvik. `cpack -G DEB` in a build folder makes the package.
include(GNUInstallDirs)

# The installed game is stripped as the package's is: its debug info (most of a RelWithDebInfo build's
# size) stays in the build tree, where a debugger finds it. `cmake --install` strips unless asked not to.
option(QUORVIK_INSTALL_STRIPPED "cmake --install writes the executable stripped, as the package has it" ON)
if(QUORVIK_INSTALL_STRIPPED)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
install(TARGETS quorvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvik/assets)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvik.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME quorvik)
set(CPACK_PACKAGE_VENDOR "Quorvik developers")
set(CPACK_PACKAGE_CONTACT "Quorvik developers <quorvik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A casual 3D ball-throwing game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The linked libraries' packages are found by dpkg-shlibdeps (or listed by hand without it). What it
# cannot see is declared in every case: the libraries opened at run time by name
# (cmake/RuntimeLibraries.cmake) and the font, which is read as a file.
quorvik_runtime_packages(quorvik_runtime_packages)
find_program(QUORVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVIK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, ${quorvik_runtime_packages}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "fonts-dejavu-core, ${quorvik_runtime_packages}, libsdl2-2.0-0, libepoxy0, libbullet3.24, libsqlite3-0, libstb0")
endif()
include(CPack)
