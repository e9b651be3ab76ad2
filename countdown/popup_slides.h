#pragma once

#include <QRect>
#include <memory>
#include <mutex>
#include <vector>

#include "display/notify_host.h"

class CCountdownEngine;
class CNotifyDlg;
class CSlideWorker;
class QWidget;

// The notification popup of a main window and the workers that slide it: what the workers see
// of the main window, and their lives. Every call runs on the main window's thread; the workers
// report to the main window with WM_NOTIFY_SHOWN and WM_NOTIFY_HIDDEN.
class CPopupSlides final : public INotifyHost {
  public:
    // The popup becomes a window owned by pMainWnd, so that the modal main window does not
    // block clicks on it.
    CPopupSlides(QWidget* pMainWnd, CCountdownEngine& engine);
    // Workers may be waiting for this thread to make their step: they are served until they
    // stop, never merely waited for.
    ~CPopupSlides() override;
    CPopupSlides(const CPopupSlides&) = delete;
    CPopupSlides& operator=(const CPopupSlides&) = delete;

    // Null when the worker could not be started.
    CSlideWorker* BeginSlideIn();
    void BeginSlideOut();

    QObject* HostObject() override;
    QRect ScreenRect() const override;
    QRect AvailableRect() const override;
    void PrepareSlideIn() override;
    void MakeTopmost() override;
    void MovePopup(int nLeft, int nTop) override;
    void HidePopup() override;
    int PopupTop() const override;
    void Report(QEvent::Type type) override;
    std::mutex& SlideLock() override { return m_slideMutex; }

  private:
    CSlideWorker* StartWorker(int (*pfnProc)(INotifyHost&, const CSlideWorker&));

    QWidget* m_pMainWnd;
    CCountdownEngine& m_rEngine;
    CNotifyDlg* m_pNotifyDlg;  // a window of its own, owned by the main window
    std::vector<std::unique_ptr<CSlideWorker>> m_arrWorkers;
    std::mutex m_slideMutex;
};
