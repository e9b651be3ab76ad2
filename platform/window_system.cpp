#include "platform/window_system.h"

#include <QDialog>
#include <QEventLoop>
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

int RunWithoutBlocking(QDialog& dialog) {
    // Also drops the modal attribute, which exec would use to block the other windows.
    dialog.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    // Ended already while it was being shown, it would never end the loop.
    if (dialog.isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }
    return dialog.result();
}
