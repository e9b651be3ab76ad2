#pragma once

#include <QIcon>
#include <QPushButton>

// Whether the button's icon holds a picture of just the size the button draws it at: a picture
// scaled to fit would look blurred.
inline bool DrawsItsIconUnscaled(const QPushButton* pButton) {
    const QIcon icon = pButton->icon();
    return !icon.isNull() && icon.availableSizes().contains(icon.actualSize(pButton->iconSize()));
}
