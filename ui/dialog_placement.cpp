#include "ui/dialog_placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/window_system.h"
#include "ui/tab_order.h"

QSize FrameSize(const QWidget* pWindow) {
    return pWindow->isVisible() ? pWindow->frameGeometry().size() - pWindow->geometry().size()
                                : QSize(0, 0);
}

void SizeToOuter(QWidget* pWindow, QSize outerSize) {
    pWindow->setFixedSize(outerSize - FrameSize(pWindow));
}

QSize CentreOnScreen(QWidget* pWindow, QSize outerSize) {
    const QSize frame = FrameSize(pWindow);
    pWindow->setFixedSize(outerSize - frame);
    const QRect rcScreen = PrimaryScreenRect();
    // A window's position is that of its frame.
    pWindow->move(rcScreen.x() + (rcScreen.width() - outerSize.width()) / 2,
                  rcScreen.y() + (rcScreen.height() - outerSize.height()) / 2);
    return frame;
}

void PlaceControls(QWidget* pDialog, std::span<const ControlPlace> places) {
    for (const ControlPlace& place : places) {
        auto* pControl =
            pDialog->findChild<QWidget*>(QString::number(place.nId), Qt::FindDirectChildrenOnly);
        if (pControl != nullptr) {
            pControl->setGeometry(place.rc);
            pControl->raise();
            pControl->show();
        }
    }
    OrderTabsAsRead(pDialog);
}

void MoveDialogsClearOf(const QWidget* pMain, const QWidget* pControl,
                        const QStringList& arrNames) {
    const QRect rcMain = pMain->frameGeometry();
    const QRect rcControl(pControl->mapToGlobal(QPoint(0, 0)), pControl->size());
    const QRect rcScreen = PrimaryAvailableRect();
    for (auto* pDialog : pMain->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!pDialog->isVisible() || !arrNames.contains(pDialog->objectName())) {
            continue;
        }
        const QRect rcDialog = pDialog->frameGeometry();
        if (rcDialog.intersects(rcMain)) {
            pDialog->move(
                PlaceClearOf(rcMain, rcControl, rcDialog.size(), rcDialog.top(), rcScreen));
        }
    }
}

void SizeToOuterDevicePixels(QWidget* pWindow, QSize outerSize) {
    const QMargins frame = FrameExtentsInDevicePixels(pWindow);
    // A window placed by its frame before it was shown is placed so only once Qt knows the frame
    // too; sized before that, with the frame the window manager has already told, Qt would take
    // the frame's place for the contents', and the window would end up a title bar too high. The
    // move by which Qt learns the frame sizes it again.
    if (!frame.isNull() && pWindow->frameGeometry() == pWindow->geometry()) {
        return;
    }
    const QSize size(outerSize.width() - (frame.left() + frame.right()),
                     outerSize.height() - (frame.top() + frame.bottom()));
    pWindow->setFixedSize(size);
}

namespace {

// How much of a title bar on one screen leaves it to be grabbed there.
constexpr int kGripWidth = 64;
constexpr int kGripRows = 8;

// The square of the distance between the nearest points of two rectangles; 0 when they overlap.
std::int64_t DistanceSquared(const QRect& rcA, const QRect& rcB) {
    const std::int64_t nDx =
        std::max({0, rcB.left() - rcA.right() - 1, rcA.left() - rcB.right() - 1});
    const std::int64_t nDy =
        std::max({0, rcB.top() - rcA.bottom() - 1, rcA.top() - rcB.bottom() - 1});
    return nDx * nDx + nDy * nDy;
}

std::int64_t Area(const QRect& rc) {
    return rc.isEmpty() ? 0 : std::int64_t{rc.width()} * rc.height();
}

}  // namespace

std::optional<QPoint> PlaceWithinReach(const QRect& rcFrame, int nTitleHeight,
                                       std::span<const ScreenArea> screens) {
    if (screens.empty() || rcFrame.isEmpty()) {
        return std::nullopt;
    }
    // Without a frame, the window's own top rows stand for its title bar.
    const int nBarRows =
        std::clamp(nTitleHeight > 0 ? nTitleHeight : kGripRows, 1, rcFrame.height());
    const QRect rcBar(rcFrame.left(), rcFrame.top(), rcFrame.width(), nBarRows);
    const int nGripWidth = std::min(kGripWidth, rcBar.width());
    const int nGripRows = std::min(kGripRows, rcBar.height());
    for (const ScreenArea& screen : screens) {
        const QRect rcOn = rcBar.intersected(screen.rcScreen);
        if (rcOn.width() >= nGripWidth && rcOn.height() >= nGripRows) {
            return std::nullopt;
        }
    }
    // The nearest screen is the one the window was last seen on or beside; of those it still
    // overlaps, the one that holds most of it.
    const auto fnNearer = [&rcFrame](const ScreenArea& a, const ScreenArea& b) {
        const std::int64_t nA = DistanceSquared(rcFrame, a.rcScreen);
        const std::int64_t nB = DistanceSquared(rcFrame, b.rcScreen);
        if (nA != nB) {
            return nA < nB;
        }
        return Area(rcFrame.intersected(a.rcScreen)) > Area(rcFrame.intersected(b.rcScreen));
    };
    const ScreenArea& nearest = *std::min_element(screens.begin(), screens.end(), fnNearer);
    const QRect rcArea = nearest.rcAvailable.isEmpty() ? nearest.rcScreen : nearest.rcAvailable;
    return ClampIntoArea(rcFrame.topLeft(), rcFrame.size(), rcArea);
}

void BringWithinReach(QWidget* pWindow) {
    if (!CanPlaceWindows() || !pWindow->isVisible()) {
        return;
    }
    std::vector<ScreenArea> screens;
    for (const QScreen* pScreen : QGuiApplication::screens()) {
        screens.push_back({pScreen->geometry(), pScreen->availableGeometry()});
    }
    const QRect rcFrame = pWindow->frameGeometry();
    if (const auto ptCorner =
            PlaceWithinReach(rcFrame, pWindow->geometry().top() - rcFrame.top(), screens)) {
        // A window's position is that of its frame.
        pWindow->move(*ptCorner);
    }
}
