#pragma once

#include <QRect>

// The main window as the popup's slides see it.
class INotifyHost {
  public:
    virtual ~INotifyHost();

    virtual QRect ScreenRect() const = 0;
    virtual QRect AvailableRect() const = 0;
    // Saves the main window's place, minimizes it when it is inactive and gives the popup the
    // countdown's name.
    virtual void PrepareSlideIn() = 0;
    // Keeps the main window above others, at its saved place, while the popup is out.
    virtual void MakeTopmost() = 0;
    virtual void MovePopup(int nLeft, int nTop) = 0;
    virtual void HidePopup() = 0;
    virtual int PopupTop() const = 0;
};
