# `cmake --build --preset linux --target package`: build/linux/zerkane_<version>_amd64.deb,
# its dependencies computed from the program by dpkg-shlibdeps.
# `cmake --build --preset windows --target package`: build/windows/Zerkane-<version>-win32.zip,
# Zerkane.exe and its French read-me.
include(GNUInstallDirs)
set(CPACK_PACKAGE_NAME zerkane)
set(CPACK_PACKAGE_VENDOR "Atelier Zerkane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make one file unrecoverable, then send it to the Trash")
set(CPACK_PACKAGE_CONTACT "Zerkane <paquets@zerkane.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Zerkane-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_STRIP_FILES OFF)
  install(TARGETS Zerkane RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/win32/LISEZMOI.txt DESTINATION .)
  # The licence with Windows line ends, as the read-me has them.
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE zk_licence)
  string(REPLACE "\n" "\r\n" zk_licence "${zk_licence}")
  file(WRITE ${CMAKE_BINARY_DIR}/LICENCE.txt "${zk_licence}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
  install(FILES ${CMAKE_BINARY_DIR}/LICENCE.txt DESTINATION .)
  include(${CMAKE_CURRENT_LIST_DIR}/installer.cmake)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Native Wayland sessions need the toolkit's Wayland platform.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Zerkane renames the chosen file in its folder to a1, a2, ..., overwrites\n"
      "every byte of it with a space keeping its length, flushes it to the disk\n"
      "and sends it to the desktop Trash. French interface, one window.")
  # lintian: the package's own changelog and copyright, compressed manual.
  set(zk_doc ${CMAKE_INSTALL_DATADIR}/doc/zerkane)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                     COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh
                             ${CMAKE_SOURCE_DIR}/resources/linux/changelog ${CMAKE_BINARY_DIR}/changelog.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/resources/linux/changelog VERBATIM)
  add_custom_target(zk_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/resources/linux/copyright
          DESTINATION ${zk_doc})
endif()
include(CPack)
