# Installation into the usual Linux places and the Debian package built from it.
include(GNUInstallDirs)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The EGL library without OpenGL, found by the program from its own folder (qtplatform.cpp).
install(TARGETS velmora_egl LIBRARY DESTINATION libexec/velmora)
install(FILES ${PROJECT_BINARY_DIR}/libexec/velmora/velmora-egl.json DESTINATION libexec/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/res/${VELMORA_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/${VELMORA_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/res/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# The manual page and the changelog go in compressed, without a time stamp, as Debian wants.
foreach(page velmora.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
                     COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/res/${page} > ${CMAKE_BINARY_DIR}/${page}.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/res/${page} VERBATIM)
endforeach()
add_custom_target(velmora_docs DEPENDS ${CMAKE_BINARY_DIR}/velmora.1.gz
                                       ${CMAKE_BINARY_DIR}/changelog.gz)
# Built with the program, so that installing after building the program alone finds them.
add_dependencies(velmora velmora_docs)
install(FILES ${CMAKE_BINARY_DIR}/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)
# The icon theme's sizes, up to those that software centres show, and the scalable picture.
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icons/velmora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME velmora.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora maintainers <maintainers@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Zählt die Siege von Mäusen in einem einseitig offenen Gang")
# CPack puts the summary first and indents these lines for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora ist ein kleines Programm mit deutscher Oberfläche. Man gibt die
Reihenfolge ein, in der nummerierte Mäuse einen Gang verlassen haben, der nur
an einem Ende offen ist. Velmora prüft, ob diese Reihenfolge möglich ist, und
zählt für jede Maus, wie viele Begegnungen sie gewonnen hat.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the program links; Qt's German texts are data it loads.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# Qt's Wayland plugin, without which the program needs an X server (XWayland) on a Wayland
# desktop; apt installs recommended packages unless told otherwise.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
