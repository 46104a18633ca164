# The Windows installer, made with NSIS in the build:
# build/windows/Zerkane-<version>-installation.exe. Skipped, with a note, where
# makensis is missing (Debian's nsis package).
find_program(ZK_MAKENSIS makensis)
set(ZK_INSTALLER ${CMAKE_BINARY_DIR}/Zerkane-${PROJECT_VERSION}-installation.exe)
if(ZK_MAKENSIS)
  set(zk_nsi ${CMAKE_SOURCE_DIR}/resources/win32/zerkane.nsi)
  add_custom_command(OUTPUT ${ZK_INSTALLER}
    COMMAND ${ZK_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DEXE=$<TARGET_FILE:Zerkane>
            -DLISEZMOI=${CMAKE_SOURCE_DIR}/resources/win32/LISEZMOI.txt
            -DLICENCE=${CMAKE_BINARY_DIR}/LICENCE.txt -DICON=${ZK_ART_DIR}/shredder.ico
            -DOUTFILE=${ZK_INSTALLER} ${zk_nsi}
    DEPENDS Zerkane ${zk_nsi} ${CMAKE_SOURCE_DIR}/resources/win32/LISEZMOI.txt
            ${CMAKE_BINARY_DIR}/LICENCE.txt ${ZK_ART_DIR}/shredder.ico
    VERBATIM)
  add_custom_target(zk_installer ALL DEPENDS ${ZK_INSTALLER})
else()
  message(STATUS "makensis not found: no Windows installer (Debian's nsis package)")
endif()
