#pragma once

#include <QObject>
#include <QString>

// A window's control of type T by its id, as the layout names it: the id constants the program
// uses, not their digits.
template <class T>
T* Control(const QObject& window, int nId) {
    return window.findChild<T*>(QString::number(nId));
}
