# ziroruze_windows_resource(TARGET <target> DESCRIPTION <text> [MANIFEST])
# Gives a Windows executable the program's icon and its version information
# (the project's version, Italian), and with MANIFEST the manifest: common
# controls 6 and per-monitor DPI awareness.
function(ziroruze_windows_resource)
  cmake_parse_arguments(R "MANIFEST" "TARGET;DESCRIPTION" "" ${ARGN})
  set(ZIRORUZE_RC_NAME ${R_TARGET})
  set(ZIRORUZE_RC_DESCRIPTION ${R_DESCRIPTION})
  set(ZIRORUZE_RC_ICON ${PROJECT_SOURCE_DIR}/app/win32/ziroruze.ico)
  set(ZIRORUZE_RC_MANIFEST_LINE "")
  if(R_MANIFEST)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/app/win32/ziroruze.manifest.in ${manifest} @ONLY)
    set(ZIRORUZE_RC_MANIFEST_LINE "1 RT_MANIFEST \"${manifest}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/app/win32/ziroruze.rc.in ${rc} @ONLY)
  target_sources(${R_TARGET} PRIVATE ${rc})
  # The resource compiler does not know the files the script names.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${ZIRORUZE_RC_ICON} ${manifest})
endfunction()
