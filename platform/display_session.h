#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The Qt platform the program asks for before it starts: "xcb" whenever there is an X display,
// so that Qt does not look for one itself, and also on a Wayland session that offers XWayland,
// because the window and the popup are placed at absolute positions, which Wayland does not
// allow. Nothing when the user chose a platform or there is no X display to run on.
QByteArray PreferredQtPlatform(const QByteArray& userChoice, const QByteArray& x11Display);

// The platform theme: Qt's generic one, built into Qt. A desktop's theme plugin, such as the
// GTK one a GNOME desktop gets, would load a whole toolkit for native file dialogs and colours
// that the window, which draws its own look, never uses. Nothing when the user chose a theme.
QByteArray PreferredQtPlatformTheme(const QByteArray& userChoice);

// Applies those choices to this process's environment before the application object reads it,
// and returns the names of the variables it set.
QByteArrayList ChooseQtPlatform();

// Takes the variables ChooseQtPlatform set out of the environment again once Qt has read them,
// so that the programs the timer starts, such as the browser, get the user's own.
void ForgetQtPlatformChoice(const QByteArrayList& names);
