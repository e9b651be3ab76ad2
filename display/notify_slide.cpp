#include "display/notify_slide.h"

#include "display/notify_dlg.h"

int NotifyBottomEdge(const QRect& rcScreen, const QRect& rcAvailable) {
    // Whatever else docks at the top or the sides, a raised bottom means a panel at the bottom
    // that the popup must not cover. QRect's bottom is its last row, not one past it.
    const bool bBottomPanel = !rcAvailable.isEmpty() && rcAvailable.bottom() < rcScreen.bottom();
    return bBottomPanel ? rcAvailable.bottom() : rcScreen.bottom();
}

int NotifyLeftEdge(const QRect& rcScreen) {
    return rcScreen.right() + 1 - CNotifyDlg::kWidth;
}
