#include "platform/display_session.h"

#include <QtGlobal>

QByteArray PreferredQtPlatform(const QByteArray& userChoice, const QByteArray& waylandDisplay,
                               const QByteArray& x11Display) {
    if (!userChoice.isEmpty() || waylandDisplay.isEmpty() || x11Display.isEmpty()) {
        return QByteArray();
    }
    return QByteArrayLiteral("xcb");
}

void ChooseQtPlatform() {
    const QByteArray platform = PreferredQtPlatform(qgetenv("QT_QPA_PLATFORM"),
                                                    qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}
