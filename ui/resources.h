#pragma once

#include <QIcon>
#include <QString>
#include <map>

#include "text/texts.h"
#include "ui/layout_controls.h"

class CResourceModule;
class QMenu;
class QWidget;

// An icon of the active module, with a picture for each size the program draws it at (and one
// of twice that size for a high-density screen); QIcon scales the nearest for another size. A
// null icon when the module has none.
QIcon LoadIcon(unsigned nIconId);

// Builds popup nPopup of a menu of the active module. Each command is a checkable action whose
// object name is its command id; the menu belongs to pParent.
QMenu* LoadMenu(unsigned nMenuId, int nPopup, QWidget* pParent);

// Lays out a dialog from its layout in the active module: caption, size and controls, each
// control with an id named by it. A layout whose "units" is "dlu" gives places in dialog units
// of its font, which the dialog takes on, or of the "base" units [x, y] it names; others give
// pixels. Kinds: label ("wrap" to break lines), picture, link, button (a picture button unless
// "showText"; a CPictureButton), edit ("digits" only), spin (the up/down control of the edit made
// just before it, "lower" to "upper"), check, radio, group, list and time. A label's "for" names
// the id of the field it labels, which a screen reader then reads by the label's text. Tab goes
// through the controls in reading order of their places (OrderTabsAsRead), not in the layout's.
// Returns the controls by id.
ControlMap LoadDialogLayout(unsigned nDialogId, QWidget* pDialog);
