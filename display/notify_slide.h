#pragma once

#include <QRect>

// The popup's bottom edge, in desktop coordinates: the bottom of the available area when that
// lies above the screen's bottom, else the screen's bottom (one past its last row).
int NotifyBottomEdge(const QRect& rcScreen, const QRect& rcAvailable);

// The popup's left edge: in the screen's right corner. The primary screen need not start at the
// desktop's origin.
int NotifyLeftEdge(const QRect& rcScreen);
