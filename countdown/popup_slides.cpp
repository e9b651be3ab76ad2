#include "countdown/popup_slides.h"

#include "core/countdown_engine.h"
#include "core/time_text.h"
#include "countdown/timer_dlg.h"
#include "display/notify_dlg.h"
#include "display/notify_slider.h"
#include "platform/window_system.h"
#include "text/text_ids.h"
#include "text/texts.h"

CPopupSlides::CPopupSlides(CTimerDlg* pMainWnd, CCountdownEngine& engine, const IBootClock& clock,
                           const RepeatingTimerFactory& pfnMakeTimer)
    : m_pMainWnd(pMainWnd),
      m_rEngine(engine),
      m_pNotifyDlg(std::make_unique<CNotifyDlg>()),
      m_bCanPlace(CanPlaceWindows()),
      m_pSlider(std::make_unique<CNotifySlider>(*this, clock, pfnMakeTimer)) {
    // A click is queued, as the window system's would be: the engine's step that a click on
    // the popup interrupts is done first.
    QObject::connect(
        m_pNotifyDlg.get(), &CNotifyDlg::Clicked, m_pSlider.get(),
        [&engine] { engine.OnNotifyClicked(); }, Qt::QueuedConnection);
    QObject::connect(
        m_pNotifyDlg.get(), &CNotifyDlg::SnoozeClicked, m_pSlider.get(),
        [&engine] { engine.OnNotifySnoozeClicked(); }, Qt::QueuedConnection);
    QObject::connect(m_pSlider.get(), &CNotifySlider::Shown, m_pSlider.get(),
                     [&engine] { engine.OnNotifyShown(); });
    QObject::connect(m_pSlider.get(), &CNotifySlider::Hidden, m_pSlider.get(),
                     [this] { m_pMainWnd->PlaceWindow(m_rcSaved.topLeft()); });
}

// Defaulted here because unique_ptr needs the complete CNotifySlider to delete it.
CPopupSlides::~CPopupSlides() = default;

QRect CPopupSlides::ScreenRect() const {
    return PrimaryScreenRect();
}

QRect CPopupSlides::AvailableRect() const {
    return PrimaryAvailableRect();
}

void CPopupSlides::PrepareSlideIn() {
    m_rcSaved = m_pMainWnd->frameGeometry();
    if (m_rEngine.IsInactive()) {
        m_pMainWnd->showMinimized();
    }
    m_pNotifyDlg->m_strName = m_rEngine.Settings().m_strAlertName;
    // Someone back at the desk later can tell how long the alert has waited.
    const QDateTime dtBegan = m_rEngine.AlertBeganAt();
    m_pNotifyDlg->m_strTimeUp =
        dtBegan.isValid() ? LoadText(TextId::TimeWasUpAt).arg(TimeOfDayText(dtBegan.time()))
                          : QString();
}

void CPopupSlides::MakeTopmost() {
    SetStaysOnTop(m_pMainWnd, true);
    m_pMainWnd->move(m_rcSaved.topLeft());
}

void CPopupSlides::MovePopup(int nLeft, int nTop) {
    // Where windows cannot be placed, the popup would come up wherever the compositor likes and
    // take the keyboard; the desktop's notice stands in for it, and the slides only keep time.
    if (!m_bCanPlace) {
        return;
    }
    m_pNotifyDlg->move(nLeft, nTop);
    if (!m_pNotifyDlg->isVisible()) {
        m_pNotifyDlg->show();
    }
    m_pNotifyDlg->raise();
    m_pNotifyDlg->repaint();
}

void CPopupSlides::HidePopup() {
    m_pNotifyDlg->hide();
}

int CPopupSlides::PopupTop() const {
    return m_pNotifyDlg->geometry().top();
}
