# The installed layout, the same for `cmake --install` and for the package:
#   lib/vorlane/         the program, its sound module and english.rcc, read only
#   share/vorlane/       the six sounds and the pictures
#   bin/vorlane          the launcher, which runs the program in the user's own folder
#   share/doc/vorlane/   copyright and changelog; share/man/man1/vorlane.1.gz
# plus the desktop entry, the software centre's description and the icon in every size the
# desktops look for. Nothing is written under the prefix at run time.
set(VORLANE_APP_ID org.example.Vorlane)
set(VORLANE_DESKTOP_SOURCE ${CMAKE_CURRENT_LIST_DIR})

# The program's icon (icon 5) in the sizes of the hicolor theme, rendered from its drawing.
set(VORLANE_ICON_SVG ${CMAKE_SOURCE_DIR}/res/icons/5.svg)
set(VORLANE_ICON_SIZES 16 24 32 48 64 128 256)
set(VORLANE_ICONS)
foreach(size IN LISTS VORLANE_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${VORLANE_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND render_svg ${VORLANE_ICON_SVG} ${png} ${size} ${size}
        DEPENDS render_svg ${VORLANE_ICON_SVG})
    list(APPEND VORLANE_ICONS ${png})
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${VORLANE_ICONS})

# The package's changelog and the launcher's manual page go compressed, as Debian keeps them;
# -n leaves out the time stamp, so that the same sources make the same files.
set(VORLANE_DOCS_GZ)
foreach(doc changelog vorlane.1)
    set(gz ${CMAKE_BINARY_DIR}/docs/${doc}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
        COMMAND gzip -9nc ${VORLANE_DESKTOP_SOURCE}/${doc} > ${gz}
        DEPENDS ${VORLANE_DESKTOP_SOURCE}/${doc})
    list(APPEND VORLANE_DOCS_GZ ${gz})
endforeach()
add_custom_target(desktop_docs ALL DEPENDS ${VORLANE_DOCS_GZ})

install(TARGETS timer RUNTIME DESTINATION lib/vorlane)
# The sound module, which the program looks for in a folder beside its own file.
install(TARGETS vorlane_gst LIBRARY DESTINATION lib/vorlane/modules)
install(FILES ${VORLANE_PROGRAM_DIR}/english.rcc DESTINATION lib/vorlane)
install(FILES ${VORLANE_SOUNDS} DESTINATION share/vorlane/sound)
install(FILES ${VORLANE_PICTURES} DESTINATION share/vorlane/img)
install(PROGRAMS ${VORLANE_DESKTOP_SOURCE}/vorlane DESTINATION bin)
install(FILES ${VORLANE_DESKTOP_SOURCE}/${VORLANE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${VORLANE_DESKTOP_SOURCE}/${VORLANE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VORLANE_DESKTOP_SOURCE}/copyright ${CMAKE_BINARY_DIR}/docs/changelog.gz
    DESTINATION share/doc/vorlane)
install(FILES ${CMAKE_BINARY_DIR}/docs/vorlane.1.gz DESTINATION share/man/man1)
install(FILES ${VORLANE_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps
    RENAME ${VORLANE_APP_ID}.svg)
foreach(size IN LISTS VORLANE_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${VORLANE_APP_ID}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
