# Run by `cmake --install` (and by CPack): the menu entry and the file managers'
# actions name the installed program by its absolute path, so that they start it
# even before the install's bin folder is on PATH (~/.local/bin is only after the
# next login). Set by the caller: ZK_LINUX_RESOURCES, ZK_BINDIR, ZK_DATADIR.
set(zk_program "${CMAKE_INSTALL_PREFIX}/${ZK_BINDIR}/zerkane")
set(zk_data "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZK_DATADIR}")
# Installed into a home's ~/.local: the per-user extras too.
set(zk_per_user FALSE)
if(DEFINED ENV{HOME} AND "${CMAKE_INSTALL_PREFIX}" STREQUAL "$ENV{HOME}/.local" AND "$ENV{DESTDIR}" STREQUAL "")
  set(zk_per_user TRUE)
endif()

# A desktop entry quotes a program path with blanks; a shell script always does.
set(zk_exec "${zk_program}")
if(zk_program MATCHES "[ \t\"'\\\\$`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\\\\\1" zk_exec "${zk_program}")
  set(zk_exec "\"${zk_exec}\"")
endif()
string(REPLACE "'" "'\\''" zk_sh "${zk_program}")
set(zk_sh "'${zk_sh}'")

function(zk_put source destination mode)
  file(READ "${ZK_LINUX_RESOURCES}/${source}" text)
  string(REPLACE "Exec=zerkane" "Exec=${zk_exec}" text "${text}")
  string(REPLACE "exec zerkane" "exec ${zk_sh}" text "${text}")
  get_filename_component(folder "${destination}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  message(STATUS "Installing: ${destination}")
  file(WRITE "${destination}" "${text}")
  file(CHMOD "${destination}" PERMISSIONS ${mode})
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${destination}" PARENT_SCOPE)
endfunction()

set(zk_r OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(zk_x OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
zk_put(zerkane.desktop "${zk_data}/applications/zerkane.desktop" "${zk_r}")
# Nemo; Caja (caja-actions) and PCManFM-Qt read the file-manager actions format.
zk_put(zerkane.nemo_action "${zk_data}/nemo/actions/zerkane.nemo_action" "${zk_r}")
zk_put(zerkane-file-manager-action.desktop "${zk_data}/file-manager/actions/zerkane-detruire.desktop" "${zk_r}")
if(zk_per_user)
  # Dolphin runs a service menu of a home only when it may execute it.
  zk_put(zerkane-servicemenu.desktop "${zk_data}/kio/servicemenus/zerkane-detruire.desktop" "${zk_x}")
  zk_put(nautilus-script "${zk_data}/nautilus/scripts/Détruire avec Zerkane" "${zk_x}")
else()
  zk_put(zerkane-servicemenu.desktop "${zk_data}/kio/servicemenus/zerkane-detruire.desktop" "${zk_r}")
endif()
