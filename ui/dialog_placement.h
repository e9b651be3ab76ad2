#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>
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
// order. Ids the dialog lacks are passed over.
void PlaceControls(QWidget* pDialog, std::span<const ControlPlace> places);

// Moves each shown dialog of pMain named in arrNames that covers pMain off it, to the side with
// more room on the screen and clear of pControl, so that both are seen; what the user was doing
// there stays as it was.
void MoveDialogsClearOf(const QWidget* pMain, const QWidget* pControl, const QStringList& arrNames);
