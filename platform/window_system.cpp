#include "platform/window_system.h"

#include <xcb/xcb.h>

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// The window manager's own record of the frame, _NET_FRAME_EXTENTS (left, right, top, bottom),
// as it set it on the window; false where it has set none or there is no X11 to ask.
bool ReadFrameExtents(WId nWindow, QMargins& margins) {
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* pConnection = pX11 ? pX11->connection() : nullptr;
    if (pConnection == nullptr) {
        return false;
    }
    static const char kName[] = "_NET_FRAME_EXTENTS";
    const auto fnFree = [](void* p) { std::free(p); };
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(fnFree)> pAtom(
        xcb_intern_atom_reply(pConnection,
                              xcb_intern_atom(pConnection, 1, sizeof(kName) - 1, kName), nullptr),
        fnFree);
    if (!pAtom || pAtom->atom == XCB_ATOM_NONE) {
        return false;
    }
    const std::unique_ptr<xcb_get_property_reply_t, decltype(fnFree)> pProperty(
        xcb_get_property_reply(pConnection,
                               xcb_get_property(pConnection, 0, static_cast<xcb_window_t>(nWindow),
                                                pAtom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        fnFree);
    if (!pProperty || pProperty->format != 32 ||
        xcb_get_property_value_length(pProperty.get()) != 4 * 4) {
        return false;
    }
    const auto* pValues =
        static_cast<const std::uint32_t*>(xcb_get_property_value(pProperty.get()));
    margins = QMargins(static_cast<int>(pValues[0]), static_cast<int>(pValues[2]),
                       static_cast<int>(pValues[1]), static_cast<int>(pValues[3]));
    return true;
}

// The corner moved the least that keeps a window of this size inside the area; an area too
// small for it gets its top-left corner.
QPoint ClampIntoArea(QPoint ptCorner, const QSize& sizeWindow, const QRect& rcArea) {
    const int nRight = std::max(rcArea.left(), rcArea.left() + rcArea.width() - sizeWindow.width());
    const int nBottom =
        std::max(rcArea.top(), rcArea.top() + rcArea.height() - sizeWindow.height());
    return {std::clamp(ptCorner.x(), rcArea.left(), nRight),
            std::clamp(ptCorner.y(), rcArea.top(), nBottom)};
}

}  // namespace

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

QMargins FrameExtentsInDevicePixels(QWidget* pWindow) {
    if (!pWindow->isVisible()) {
        return {};
    }
    QMargins margins;
    if (ReadFrameExtents(pWindow->winId(), margins)) {
        return margins;
    }
    // Qt's frame, which knows no finer than logical pixels.
    const QRect rcFrame = pWindow->frameGeometry();
    const QRect rcClient = pWindow->geometry();
    const qreal fScale = pWindow->devicePixelRatioF();
    const auto fnDevice = [fScale](int nLogical) {
        return static_cast<int>(std::lround(nLogical * fScale));
    };
    return QMargins(fnDevice(rcClient.left() - rcFrame.left()),
                    fnDevice(rcClient.top() - rcFrame.top()),
                    fnDevice(rcFrame.right() - rcClient.right()),
                    fnDevice(rcFrame.bottom() - rcClient.bottom()));
}

QPoint PlaceClearOf(const QRect& rcKeep, const QRect& rcControl, const QSize& sizeWindow, int nTop,
                    const QRect& rcArea) {
    const int nWidth = sizeWindow.width();
    const int nHeight = sizeWindow.height();
    const bool bLeftFirst = rcKeep.left() - rcArea.left() > rcArea.right() - rcKeep.right();
    const bool bAboveFirst = rcKeep.top() - rcArea.top() > rcArea.bottom() - rcKeep.bottom();
    const auto fnBeside = [&](const QRect& rc, bool bLeft) {
        return QPoint(bLeft ? rc.left() - nWidth : rc.right() + 1, nTop);
    };
    const auto fnOver = [&](const QRect& rc, bool bAbove) {
        return QPoint(rcKeep.left(), bAbove ? rc.top() - nHeight : rc.bottom() + 1);
    };
    // In the order they are preferred; each is pulled into the area, which may put it back over
    // what it was to stay off.
    const std::array<QPoint, 8> arrCorners = {
        fnBeside(rcKeep, bLeftFirst),    fnBeside(rcKeep, !bLeftFirst),
        fnOver(rcKeep, bAboveFirst),     fnOver(rcKeep, !bAboveFirst),
        fnBeside(rcControl, bLeftFirst), fnBeside(rcControl, !bLeftFirst),
        fnOver(rcControl, bAboveFirst),  fnOver(rcControl, !bAboveFirst),
    };
    const auto fnFirstClearOf = [&](const QRect& rcClear) -> std::optional<QPoint> {
        for (const QPoint& ptCorner : arrCorners) {
            const QPoint ptPlaced = ClampIntoArea(ptCorner, sizeWindow, rcArea);
            if (!QRect(ptPlaced, sizeWindow).intersects(rcClear)) {
                return ptPlaced;
            }
        }
        return std::nullopt;
    };
    if (const auto ptClear = fnFirstClearOf(rcKeep)) {
        return *ptClear;
    }
    if (const auto ptClear = fnFirstClearOf(rcControl)) {
        return *ptClear;
    }
    return ClampIntoArea(arrCorners[0], sizeWindow, rcArea);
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
