# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build folder
# writes vorlane_<version>_<arch>.deb with everything under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Vorlane team <team@vorlane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown timer with sound and pop-up alerts")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorlane counts down a named time of up to 23:59:59 and, at zero, comes to the\n\
front and plays one of its six alert sounds, or slides a small note up from the\n\
corner of the screen. Its interface speaks Chinese and English.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The debug information stays in the build; the package carries the stripped program.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorlane.example.org/)
# The libraries the program links come from dpkg-shlibdeps; what it loads at run time does not
# show there: the GStreamer plugins that decode MP3 and reach the sound server, the Qt platform
# plugins, and a font with the Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio | gstreamer1.0-pipewire, qt6-qpa-plugins, fonts-wqy-microhei")
# The launcher tells a user who started it from the menu why it could not start through
# notify-send; without it the message goes to the error output only. A user who runs Qt on
# Wayland itself needs Qt's Wayland plugin; the program runs through XWayland by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin, qt6-wayland")
include(CPack)
