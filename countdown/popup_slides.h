#pragma once

#include <QRect>
#include <memory>

#include "display/notify_host.h"
#include "platform/repeating_timer.h"

class CCountdownEngine;
class CNotifyDlg;
class CNotifySlider;
class CTimerDlg;
class IBootClock;

// The notification popup of a main window and the slides that move it: what the slides see of
// the main window and its countdown, which hears of the popup's clicks and slides.
class CPopupSlides final : public INotifyHost {
  public:
    // The popup is a window of its own, tied to the main window in nothing the window manager
    // sees: a window manager hides what belongs to a minimized window, and the main window is
    // minimized at a notification alert. The engine and the clock must outlive the slides.
    CPopupSlides(CTimerDlg* pMainWnd, CCountdownEngine& engine, const IBootClock& clock,
                 const RepeatingTimerFactory& pfnMakeTimer);
    ~CPopupSlides() override;
    CPopupSlides(const CPopupSlides&) = delete;
    CPopupSlides& operator=(const CPopupSlides&) = delete;

    CNotifySlider& Slider() const { return *m_pSlider; }

    QRect ScreenRect() const override;
    QRect AvailableRect() const override;
    void PrepareSlideIn() override;
    void MakeTopmost() override;
    void MovePopup(int nLeft, int nTop) override;
    void HidePopup() override;
    int PopupTop() const override;

  private:
    CTimerDlg* m_pMainWnd;
    CCountdownEngine& m_rEngine;
    // Where the main window stood when the popup came, and where it goes back to after it.
    QRect m_rcSaved;
    std::unique_ptr<CNotifyDlg> m_pNotifyDlg;
    // Whether the window system lets the popup be put in its corner; the same for the whole run.
    const bool m_bCanPlace;
    std::unique_ptr<CNotifySlider> m_pSlider;
};
