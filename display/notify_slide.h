#pragma once

#include <QRect>

class CSlideWorker;
class INotifyHost;

// The popup's bottom edge, in desktop coordinates: the bottom of the available area when that
// lies above the screen's bottom, else the screen's bottom (one past its last row).
int NotifyBottomEdge(const QRect& rcScreen, const QRect& rcAvailable);

// Worker procedures: they move the popup one pixel per step, up from the bottom edge into the
// corner, or down to the screen's bottom and out of sight, then report WM_NOTIFY_SHOWN or
// WM_NOTIFY_HIDDEN to the host. A cancelled worker stops between steps and reports nothing.
int NotifySlideInProc(INotifyHost& host, const CSlideWorker& worker);
int NotifySlideOutProc(INotifyHost& host, const CSlideWorker& worker);
