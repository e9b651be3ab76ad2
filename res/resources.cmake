# The two resource modules share one layout (see res/README.md). Chinese is compiled into the
# library; English becomes english.rcc beside the program and is registered at start-up.

# The icons are drawn as SVG (res/icons/) and rendered here to PNG at each size the program
# draws them, so that no SVG code has to load when the program runs. A button's icon comes at
# twice each size as well for a high-density screen; the window icon's sizes go to the window
# manager as they are.
set(VORLANE_ICON_DIR ${CMAKE_BINARY_DIR}/res)
set(VORLANE_ICON_FILES)
set(VORLANE_ENGLISH_ICON_ENTRIES)

# vorlane_icon(ID SIZES... [ONE_SCALE]): icon/ID/SIZE.png (and SIZE@2x.png) from icons/ID.svg.
function(vorlane_icon id)
    cmake_parse_arguments(arg "ONE_SCALE" "" "" ${ARGN})
    set(svg ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/icons/${id}.svg)
    set(outputs)
    set(arguments)
    foreach(size IN LISTS arg_UNPARSED_ARGUMENTS)
        set(pictures "${size}.png=${size}")
        if(NOT arg_ONE_SCALE)
            math(EXPR double "${size} * 2")
            list(APPEND pictures "${size}@2x.png=${double}")
        endif()
        foreach(picture IN LISTS pictures)
            string(REPLACE "=" ";" picture "${picture}")
            list(GET picture 0 name)
            list(GET picture 1 side)
            set(png ${VORLANE_ICON_DIR}/icon/${id}/${name})
            list(APPEND outputs ${png})
            list(APPEND arguments ${png} ${side} ${side})
            string(APPEND VORLANE_ENGLISH_ICON_ENTRIES
                "        <file alias=\"icon/${id}/${name}\">${png}</file>\n")
        endforeach()
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLANE_ICON_DIR}/icon/${id}
        COMMAND render_svg ${svg} ${arguments}
        DEPENDS render_svg ${svg}
        COMMENT "Rendering icon ${id}")
    set(VORLANE_ICON_FILES ${VORLANE_ICON_FILES} ${outputs} PARENT_SCOPE)
    set(VORLANE_ENGLISH_ICON_ENTRIES "${VORLANE_ENGLISH_ICON_ENTRIES}" PARENT_SCOPE)
endfunction()

# The window icon: the sizes Qt hands the window manager for a scalable icon; 32 is also the
# minimised window's picture.
vorlane_icon(5 16 32 64 128 ONE_SCALE)
# OK and Cancel: 32 in the side dialogs and the sound settings, 35 in the new countdown dialog,
# whose buttons are 53 x 41 pixels in the base units its layout pins.
foreach(id 139 159 148 157)
    vorlane_icon(${id} 32 35)
endforeach()
# Play and stop: 38 in the main window, 32 in the sound settings.
foreach(id 144 145 156 160)
    vorlane_icon(${id} 32 38)
endforeach()
# The main window's other buttons, and its "more" arrow.
foreach(id 143 146 154 155 161 162 165 166 180 182)
    vorlane_icon(${id} 38)
endforeach()
vorlane_icon(186 18)

# The built-in module goes with the code that mounts it; the icons go to every program that
# links it, the way Qt links the resources of a static library.
set_property(TARGET vorlane_platform PROPERTY AUTORCC ON)
target_sources(vorlane_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cn/builtin.qrc)
qt_add_resources(vorlane_platform builtin_icons PREFIX /builtin BASE ${VORLANE_ICON_DIR}
    FILES ${VORLANE_ICON_FILES})

# english.rcc holds the same icons, listed in a resource file of the build.
file(CONFIGURE OUTPUT ${VORLANE_ICON_DIR}/english_icons.qrc CONTENT
"<!DOCTYPE RCC>
<RCC version=\"1.0\">
    <qresource prefix=\"/\">
${VORLANE_ENGLISH_ICON_ENTRIES}    </qresource>
</RCC>
")
qt_add_binary_resources(english_module ${CMAKE_CURRENT_LIST_DIR}/en/english.qrc
    ${VORLANE_ICON_DIR}/english_icons.qrc DESTINATION ${VORLANE_PROGRAM_DIR}/english.rcc)
