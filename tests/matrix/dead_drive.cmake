# Links drive q: of the Wine prefix to a folder that does not exist, the way a
# drive whose medium or share went away looks to a Windows program. The prefix is
# made first: wineboot does not finish in one that holds such a link already.
if(NOT EXISTS ${PREFIX}/.ready)
  execute_process(COMMAND ${WINE_RUN} ${PREFIX} cmd /c exit RESULT_VARIABLE made OUTPUT_QUIET ERROR_QUIET)
  if(NOT EXISTS ${PREFIX}/.ready)
    message(FATAL_ERROR "no Wine prefix at ${PREFIX} (${made})")
  endif()
endif()
file(REMOVE ${PREFIX}/dosdevices/q:)
file(CREATE_LINK ${TARGET} ${PREFIX}/dosdevices/q: SYMBOLIC)
