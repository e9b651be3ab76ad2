#include "platform/window_system.h"

#include <xcb/xcb.h>

#include <QApplication>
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
#include <cstring>
#include <memory>
#include <optional>

namespace {

const auto kFree = [](void* p) { std::free(p); };

xcb_atom_t InternAtom(xcb_connection_t* pConnection, const char* pszName) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(kFree)> pAtom(
        xcb_intern_atom_reply(
            pConnection,
            xcb_intern_atom(pConnection, 0, static_cast<std::uint16_t>(std::strlen(pszName)),
                            pszName),
            nullptr),
        kFree);
    return pAtom ? pAtom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t RootWindow(xcb_connection_t* pConnection) {
    return xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
}

xcb_connection_t* X11Connection() {
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 ? pX11->connection() : nullptr;
}

// The window manager's own record of the frame, _NET_FRAME_EXTENTS (left, right, top, bottom),
// as it set it on the window; false where it has set none or there is no X11 to ask.
bool ReadFrameExtents(WId nWindow, QMargins& margins) {
    xcb_connection_t* pConnection = X11Connection();
    if (pConnection == nullptr) {
        return false;
    }
    const xcb_atom_t nExtents = InternAtom(pConnection, "_NET_FRAME_EXTENTS");
    if (nExtents == XCB_ATOM_NONE) {
        return false;
    }
    const std::unique_ptr<xcb_get_property_reply_t, decltype(kFree)> pProperty(
        xcb_get_property_reply(pConnection,
                               xcb_get_property(pConnection, 0, static_cast<xcb_window_t>(nWindow),
                                                nExtents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        kFree);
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

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The X server time at which the launch was asked for, from the id's "_TIME<n>" ending; 0 (the
// current time, to the window manager) when it has none.
std::uint32_t LaunchTime(const QString& strStartupId) {
    const qsizetype nAt = strStartupId.lastIndexOf(QLatin1String("_TIME"));
    if (nAt < 0) {
        return 0;
    }
    bool bNumber = false;
    const qulonglong nTime = strStartupId.mid(nAt + 5).toULongLong(&bNumber);
    return bNumber && nTime <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(nTime) : 0;
}

// A startup notification message, sent as that protocol has it: its first 20 bytes under the
// BEGIN type, the rest 20 at a time, the last one padded with NULs.
void SendStartupMessage(xcb_connection_t* pConnection, xcb_window_t nWindow,
                        const QByteArray& message) {
    const xcb_atom_t nBegin = InternAtom(pConnection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t nMore = InternAtom(pConnection, "_NET_STARTUP_INFO");
    const xcb_window_t nRoot = RootWindow(pConnection);
    const QByteArray bytes = message + '\0';
    for (qsizetype nAt = 0; nAt < bytes.size(); nAt += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = nWindow;
        event.type = nAt == 0 ? nBegin : nMore;
        const QByteArray chunk = bytes.mid(nAt, 20);
        std::memcpy(event.data.data8, chunk.constData(), static_cast<size_t>(chunk.size()));
        xcb_send_event(pConnection, 0, nRoot, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
}

// A value of a startup message, quoted so that spaces and quotes in it are kept.
QByteArray QuotedStartupValue(const QString& strValue) {
    QByteArray quoted = strValue.toUtf8();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

}  // namespace

void EndLaunchFeedback(QWidget* pWindow, const QString& strStartupId) {
    xcb_connection_t* pConnection = X11Connection();
    if (pConnection == nullptr || strStartupId.isEmpty()) {
        return;
    }
    SendStartupMessage(pConnection, static_cast<xcb_window_t>(pWindow->winId()),
                       "remove: ID=" + QuotedStartupValue(strStartupId));
    xcb_flush(pConnection);
}

namespace {

// Asks the window manager to make the window active, as the application, at the X server time
// given (0: none).
void RequestActiveWindow(xcb_connection_t* pConnection, QWidget* pWindow, std::uint32_t nTime) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(pWindow->winId());
    event.type = InternAtom(pConnection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;  // asked for by the application
    event.data.data32[1] = nTime;
    const xcb_window_t nRoot = RootWindow(pConnection);
    xcb_send_event(pConnection, 0, nRoot,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(pConnection);
}

}  // namespace

void ActivateForLaunch(QWidget* pWindow, const QString& strStartupId,
                       const QString& strActivationToken) {
    if (pWindow->isMinimized()) {
        pWindow->showNormal();
    }
    pWindow->raise();
    if (OnWayland() && !strActivationToken.isEmpty()) {
        // Qt's Wayland plugin hands the compositor the token it finds there, once.
        qputenv("XDG_ACTIVATION_TOKEN", strActivationToken.toUtf8());
        if (QWindow* pHandle = pWindow->windowHandle()) {
            pHandle->requestActivate();
        }
        return;
    }
    xcb_connection_t* pConnection = X11Connection();
    const std::uint32_t nLaunchTime = LaunchTime(strStartupId);
    if (pConnection == nullptr || nLaunchTime == 0) {
        // Without a launch time (GLib's launchers give 0) Qt's own request, which carries the
        // time of the program's last input, is what KWin goes by.
        pWindow->activateWindow();
    }
    if (pConnection != nullptr) {
        // The launch's time is that of the user's request, newer than the program's last input
        // and than whatever the user did since; mutter takes a request without one as made now,
        // as it does for GTK's programs.
        RequestActiveWindow(pConnection, pWindow, nLaunchTime);
    }
    EndLaunchFeedback(pWindow, strStartupId);
}

bool CanPlaceWindows() {
    return !OnWayland();
}

bool IsProgramActive() {
    const bool bActiveToQt = QApplication::activeWindow() != nullptr;
    xcb_connection_t* pConnection = X11Connection();
    const xcb_atom_t nActive = pConnection != nullptr
                                   ? InternAtom(pConnection, "_NET_ACTIVE_WINDOW")
                                   : xcb_atom_t{XCB_ATOM_NONE};
    if (nActive == XCB_ATOM_NONE) {
        return bActiveToQt;
    }
    const xcb_window_t nRoot = RootWindow(pConnection);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(kFree)> pProperty(
        xcb_get_property_reply(
            pConnection, xcb_get_property(pConnection, 0, nRoot, nActive, XCB_ATOM_WINDOW, 0, 1),
            nullptr),
        kFree);
    if (!pProperty || pProperty->format != 32 ||
        xcb_get_property_value_length(pProperty.get()) != 4) {
        // A window manager that does not keep the record.
        return bActiveToQt;
    }
    const xcb_window_t nWindow =
        *static_cast<const xcb_window_t*>(xcb_get_property_value(pProperty.get()));
    for (const QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (pWindow->internalWinId() == nWindow && nWindow != XCB_WINDOW_NONE) {
            return true;
        }
    }
    return false;
}

void ShowNormalWithoutFocus(QWidget* pWindow) {
    // Mapped again without a user time, which a window manager takes as "do not focus".
    pWindow->setAttribute(Qt::WA_ShowWithoutActivating, true);
    pWindow->showNormal();
    pWindow->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void RaiseWithoutFocus(QWidget* pWindow) {
    // A window manager that guards the focus may also refuse a plain raise from a program the
    // user is not in (KWin does); the topmost band is the window's own to ask for.
    SetStaysOnTop(pWindow, true);
    pWindow->raise();
}

Qt::WindowFlags SelfPlacedPopupFlags() {
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
}

void MarkAsNotification(QWidget* pWindow) {
    xcb_connection_t* pConnection = X11Connection();
    if (pConnection == nullptr) {
        return;
    }
    const xcb_atom_t nType = InternAtom(pConnection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t nNotification = InternAtom(pConnection, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    if (nType == XCB_ATOM_NONE || nNotification == XCB_ATOM_NONE) {
        return;
    }
    // Qt writes the type when it makes the window and again only when its flags change.
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(pWindow->winId()), nType, XCB_ATOM_ATOM, 32, 1,
                        &nNotification);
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

QPoint ClampIntoArea(QPoint ptCorner, const QSize& sizeWindow, const QRect& rcArea) {
    const int nRight = std::max(rcArea.left(), rcArea.left() + rcArea.width() - sizeWindow.width());
    const int nBottom =
        std::max(rcArea.top(), rcArea.top() + rcArea.height() - sizeWindow.height());
    return {std::clamp(ptCorner.x(), rcArea.left(), nRight),
            std::clamp(ptCorner.y(), rcArea.top(), nBottom)};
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

void ShowWithKnownFrame(QWidget* pWindow) {
    if (!OnWayland() || pWindow->isVisible()) {
        pWindow->show();
        return;
    }
    const Qt::WindowFlags flags = pWindow->windowFlags();
    pWindow->setWindowFlags(flags | Qt::FramelessWindowHint);
    pWindow->show();
    // Not setWindowFlags, which would make the window anew, and its toplevel with a decoration
    // object.
    pWindow->overrideWindowFlags(flags);
    pWindow->windowHandle()->setFlags(flags);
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
