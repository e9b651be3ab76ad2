#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>
#include <optional>
#include <span>

class QWidget;

// The room the window manager's frame takes around the window: nothing before it is framed.
QSize FrameSize(const QWidget* pWindow);

// Sizes a window so that its frame, as the window manager draws it, has the outer size. Before
// the window is framed its frame counts as nothing; call it again once the frame is known.
void SizeToOuter(QWidget* pWindow, QSize outerSize);

// The same for a window drawn at the screen's scale: the frame keeps its size in device pixels
// on a screen of any scale, so the client area is the one the frame leaves at scale 1, scaled
// with everything in it.
void SizeToOuterDevicePixels(QWidget* pWindow, QSize outerSize);

// Sizes the window to the outer size and puts it in the middle of the primary screen, halves
// truncated toward zero. Returns the frame size it reckoned with, so that the caller can do it
// again when the window manager's frame turns out different.
QSize CentreOnScreen(QWidget* pWindow, QSize outerSize);

// Where one control of a dialog goes, in client pixels.
struct ControlPlace {
    int nId;
    QRect rc;
};

// Moves, sizes, raises and shows each control of the dialog named by its id, in the given
// order. Ids the dialog lacks are passed over. Tab then follows the new places.
void PlaceControls(QWidget* pDialog, std::span<const ControlPlace> places);

// Moves each shown dialog of pMain named in arrNames that covers pMain off it, to the side with
// more room on the screen and clear of pControl, so that both are seen; what the user was doing
// there stays as it was.
void MoveDialogsClearOf(const QWidget* pMain, const QWidget* pControl, const QStringList& arrNames);

// A screen as a window's placement sees it: its whole area and the part that panels leave free.
struct ScreenArea {
    QRect rcScreen;
    QRect rcAvailable;
};

// Where a window whose frame is rcFrame, with a title bar of its top nTitleHeight rows (none
// without a frame), is to go for the user to reach it: nowhere while a piece of its title bar at
// least 64 pixels wide and 8 rows high (or the whole bar, where it is smaller) lies on one
// screen, where it can be grabbed; else the corner moved the least that puts the frame into the
// free area of the screen nearest to it, as a screen that shrank or went away leaves a window
// outside them all. Nowhere without screens.
std::optional<QPoint> PlaceWithinReach(const QRect& rcFrame, int nTitleHeight,
                                       std::span<const ScreenArea> screens);

// Moves a shown top-level window that lies out of reach of every screen into the nearest
// screen's free area, as PlaceWithinReach has it. Nothing where a program may not place its
// windows.
void BringWithinReach(QWidget* pWindow);
