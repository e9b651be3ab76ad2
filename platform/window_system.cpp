#include "platform/window_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

Qt::WindowFlags SelfPlacedPopupFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
}

void SetStaysOnTop(QWidget* pWindow, bool bOnTop) {
    if (QWindow* pHandle = pWindow->windowHandle()) {
        pHandle->setFlag(Qt::WindowStaysOnTopHint, bOnTop);
    }
}

QRect PrimaryScreenRect() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->geometry() : QRect();
}

QRect PrimaryAvailableRect() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect();
}
