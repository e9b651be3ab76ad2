#include "display/notify_slide.h"

#include "display/notify_dlg.h"

int NotifyBottomEdge(const QRect& rcScreen, const QRect& rcAvailable) {
    // Whatever else docks at the top or the sides, a raised bottom means a panel at the bottom
    // that the popup must not cover.
    const bool bBottomPanel = !rcAvailable.isEmpty() && rcAvailable.bottom() < rcScreen.bottom();
    return bBottomPanel ? rcAvailable.bottom() + 1 : rcScreen.bottom() + 1;
}

int NotifyLeftEdge(const QRect& rcScreen) {
    return rcScreen.right() + 1 - CNotifyDlg::kWidth;
}
