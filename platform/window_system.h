#pragma once

#include <QMargins>
#include <QRect>
#include <Qt>

class QDialog;
class QWidget;

// What the windows need of the X11 window system beyond plain Qt.

// Flags for a small always-on-top window that places itself pixel by pixel: the window manager
// must neither decorate it, focus it, nor move it back on screen. It is a plain top-level window
// to Qt, so that Qt makes it transient for no other window: a window manager hides the windows
// transient for a minimized one, or for the program's whole group.
Qt::WindowFlags SelfPlacedPopupFlags();

// Tells an X11 window manager and compositor that the window is a notification, which they
// keep above the others and out of the task bar. Nothing elsewhere.
void MarkAsNotification(QWidget* pWindow);

// Brings the window forward for a start of the program that found it open, with what the
// launcher handed that start: on X11 the startup notification's id, whose time the window
// manager weighs against the user's last input, and the launch feedback is ended; on Wayland
// the activation token. Without them Qt's own request, which a desktop may refuse.
void ActivateForLaunch(QWidget* pWindow, const QString& strStartupId,
                       const QString& strActivationToken);

// Ends the launch feedback (a busy pointer, a spinner in the dock) of a start whose command an
// open window took; nothing without a startup id or off X11.
void EndLaunchFeedback(QWidget* pWindow, const QString& strStartupId);

// Shows a minimized window again without taking the keyboard from the window the user types in.
void ShowNormalWithoutFocus(QWidget* pWindow);

// Raises the window above the others, the keyboard left where it is: it is put into the topmost
// band, where it stays until SetStaysOnTop takes it out.
void RaiseWithoutFocus(QWidget* pWindow);

// False where a program may not put its windows where it likes (Wayland).
bool CanPlaceWindows();

// Whether the user is in one of the program's windows. Qt's own record can lag: a window shown
// while the user has gone to another program may stay active to Qt although the window manager
// gave the keyboard elsewhere. Where the window manager says which window is active, its word
// holds.
bool IsProgramActive();

// Puts a shown window into the topmost band or takes it out, without hiding it: changing the
// widget's flags would make the window anew, and hiding a dialog ends its modal loop.
void SetStaysOnTop(QWidget* pWindow, bool bOnTop);

// The primary screen's whole area and the part of it that panels leave free; empty without a
// screen.
QRect PrimaryScreenRect();
QRect PrimaryAvailableRect();

// The frame the window manager put around a shown top-level window, in device pixels: unlike the
// window's contents it does not grow with the screen's scale, and Qt's own figure, in logical
// pixels, is rounded. None before the window has been framed, or without a window manager.
QMargins FrameExtentsInDevicePixels(QWidget* pWindow);

// The corner moved the least that keeps a window of outer size sizeWindow inside rcArea; an area
// too small for it gets its top-left corner.
QPoint ClampIntoArea(QPoint ptCorner, const QSize& sizeWindow, const QRect& rcArea);

// The top-left corner for a window of outer size sizeWindow within rcArea that covers none of
// rcKeep: beside it on the side with more room, its top at nTop as far as the area allows; where
// neither side has room for all of it, below or above; where nothing around rcKeep has room, off
// rcControl at least, the part of rcKeep that must stay in reach.
QPoint PlaceClearOf(const QRect& rcKeep, const QRect& rcControl, const QSize& sizeWindow, int nTop,
                    const QRect& rcArea);

// Shows the top-level window with a frame whose size Qt knows, for its outer size to be set. A
// Wayland compositor that draws the frame tells no client its size (xdg-decoration says only who
// draws it), so there the window is shown without a frame first: its toplevel then has no
// decoration object, which leaves the frame to the client, and given its frame back, the window
// gets Qt's own. Hidden and shown again, a Wayland window gets a toplevel anew: it is to be shown
// through here again. Elsewhere a plain show.
void ShowWithKnownFrame(QWidget* pWindow);

// Shows the dialog without blocking any other window of the program and returns its result once
// it is closed. The event loop runs meanwhile, as in a modal dialog's exec, so that timers,
// posted events and clicks on the other windows are all handled while it is open.
int RunWithoutBlocking(QDialog& dialog);
