#pragma once

#include <QRect>

class CSlideWorker;
class INotifyHost;

// The popup's bottom edge: the top of a panel docked at the bottom of the screen, else the
// screen's height.
int NotifyBottomEdge(const QRect& rcScreen, const QRect& rcAvailable);

// Worker procedures: they move the popup one pixel per step, up from the bottom edge into the
// corner, or down to the screen's bottom, then report WM_NOTIFY_SHOWN or WM_NOTIFY_HIDDEN to
// the host. A cancelled worker stops between steps and reports nothing.
int NotifySlideInProc(INotifyHost& host, const CSlideWorker& worker);
int NotifySlideOutProc(INotifyHost& host, const CSlideWorker& worker);
