#pragma once

#include <QEvent>
#include <QRect>
#include <mutex>

class QObject;

// The main window as the popup's slide workers see it. Every call runs on the thread that owns
// the windows; the workers reach it only through RunOnHost.
class INotifyHost {
  public:
    virtual ~INotifyHost();

    // The object whose thread runs the calls below.
    virtual QObject* HostObject() = 0;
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
    virtual void Report(QEvent::Type type) = 0;
    // Held by a slide for its whole run, so that a slide-out waits for a slide-in still moving.
    // Taken on the worker's thread only.
    virtual std::mutex& SlideLock() = 0;
};
