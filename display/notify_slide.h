#pragma once

#include <QRect>

// The popup's lowest row once it stands in its corner, in desktop coordinates: the last row of
// the available area when that ends above the screen's bottom, else the screen's last row.
int NotifyBottomEdge(const QRect& rcScreen, const QRect& rcAvailable);

// The popup's left edge: in the screen's right corner. The primary screen need not start at the
// desktop's origin.
int NotifyLeftEdge(const QRect& rcScreen);
