# The two resource modules share one layout (see res/README.md). Chinese is compiled into the
# library; English becomes english.rcc beside the program and is registered at start-up.

# The built-in module goes with the code that mounts it.
set_property(TARGET vorlane_platform PROPERTY AUTORCC ON)
target_sources(vorlane_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cn/builtin.qrc)

qt_add_binary_resources(english_module ${CMAKE_CURRENT_LIST_DIR}/en/english.qrc
    DESTINATION ${VORLANE_PROGRAM_DIR}/english.rcc)
