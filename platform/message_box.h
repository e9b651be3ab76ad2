#pragma once

#include <QString>

class QWidget;

// Styles and answers keep the values the program's callers compare against.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The one way the program asks the user something. Tests substitute it to record what was
// asked and to give the answer a person would.
class IMessageBox {
  public:
    virtual ~IMessageBox();

    // Returns IDOK, IDYES or IDNO, or 0 when the box could not be shown.
    virtual int Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
                     unsigned nStyle) = 0;
    // The window a box without an owner stays off while that window is shown, and within it the
    // control the box leaves uncovered at least, where the screen has no room around the window.
    virtual void KeepClear(QWidget* pWindow, QWidget* pControl) = 0;
    // Ends every box still open as if it had been dismissed: a box left open by a window that
    // has closed would keep the process alive, unseen behind nothing.
    virtual void CloseAll() = 0;
};
