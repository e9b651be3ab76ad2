#pragma once

#include <QByteArray>

// The Qt platform the program asks for before it starts: "xcb" on a Wayland session that also
// offers XWayland, because the window and the popup are placed at absolute positions, which
// Wayland does not allow. Nothing when the user chose a platform or there is no X display to
// fall back on.
QByteArray PreferredQtPlatform(const QByteArray& userChoice, const QByteArray& waylandDisplay,
                               const QByteArray& x11Display);

// Applies that choice to this process's environment.
void ChooseQtPlatform();
