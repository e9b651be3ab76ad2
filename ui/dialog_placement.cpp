#include "ui/dialog_placement.h"

#include <QDialog>
#include <QStringList>

#include <QWidget>

#include "platform/window_system.h"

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
    pWindow->setFixedSize(outerSize.width() - (frame.left() + frame.right()),
                          outerSize.height() - (frame.top() + frame.bottom()));
}
