/*
 * Fills in the Qt platform variables the user left unset or empty, and later removes just those.
 * The list of names links the two steps.
 */
#include "platform/display_session.h"

#include <QtGlobal>

QByteArray PreferredQtPlatform(const QByteArray& userChoice, const QByteArray& x11Display) {
    if (!userChoice.isEmpty() || x11Display.isEmpty()) {
        return QByteArray();
    }
    return QByteArrayLiteral("xcb");
}

QByteArray PreferredQtPlatformTheme(const QByteArray& userChoice) {
    return userChoice.isEmpty() ? QByteArrayLiteral("generic") : QByteArray();
}

QByteArrayList ChooseQtPlatform() {
    const std::pair<const char*, QByteArray> choices[] = {
        {"QT_QPA_PLATFORM", PreferredQtPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"))},
        {"QT_QPA_PLATFORMTHEME", PreferredQtPlatformTheme(qgetenv("QT_QPA_PLATFORMTHEME"))},
    };
    QByteArrayList names;
    for (const auto& [name, value] : choices) {
        // Empty means leave the variable alone. A value the user set is thus neither overwritten
        // nor named, and survives ForgetQtPlatformChoice.
        if (!value.isEmpty()) {
            qputenv(name, value);
            names << name;
        }
    }
    return names;
}

void ForgetQtPlatformChoice(const QByteArrayList& names) {
    for (const QByteArray& name : names) {
        qunsetenv(name.constData());
    }
}
