# cmake --install BUILD --prefix P: the game in P/bin, its assets and fonts in P/share/skerryvale
# (where the installed game looks for them, beside its bin folder), and what a desktop needs to
# list it: the desktop entry, the AppStream metainfo and the icons of the hicolor theme.
include(GNUInstallDirs)

if(TARGET skerryvale)
  install(TARGETS skerryvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The game finds share/skerryvale beside its own folder, so both go below the same prefix.
  install(DIRECTORY ${SKERRYVALE_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skerryvale
          PATTERN "*.part" EXCLUDE)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/skerryvale.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${PROJECT_SOURCE_DIR}/desktop/org.skerryvale.skerryvale.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/desktop/org.skerryvale.skerryvale.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/org.skerryvale.skerryvale.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${SKERRYVALE_ICONS_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
