#include "countdown/popup_slides.h"

#include <QCoreApplication>
#include <QWidget>

#include "countdown/countdown_engine.h"
#include "display/notify_dlg.h"
#include "display/notify_slide.h"
#include "display/slide_worker.h"
#include "platform/window_system.h"

CPopupSlides::CPopupSlides(QWidget* pMainWnd, CCountdownEngine& engine)
    : m_pMainWnd(pMainWnd), m_rEngine(engine), m_pNotifyDlg(new CNotifyDlg(pMainWnd)) {}

CPopupSlides::~CPopupSlides() {
    for (const auto& pWorker : m_arrWorkers) {
        pWorker->Cancel();
    }
    for (const auto& pWorker : m_arrWorkers) {
        while (!pWorker->IsFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
}

CSlideWorker* CPopupSlides::StartWorker(int (*pfnProc)(INotifyHost&, const CSlideWorker&)) {
    std::erase_if(m_arrWorkers, [](const auto& pWorker) { return pWorker->IsFinished(); });
    m_arrWorkers.push_back(std::make_unique<CSlideWorker>(
        [this, pfnProc](const CSlideWorker& worker) { pfnProc(*this, worker); }));
    return m_arrWorkers.back().get();
}

CSlideWorker* CPopupSlides::BeginSlideIn() {
    return StartWorker(&NotifySlideInProc);
}

void CPopupSlides::BeginSlideOut() {
    StartWorker(&NotifySlideOutProc);
}

QObject* CPopupSlides::HostObject() {
    return m_pMainWnd;
}

QRect CPopupSlides::ScreenRect() const {
    return PrimaryScreenRect();
}

QRect CPopupSlides::AvailableRect() const {
    return PrimaryAvailableRect();
}

void CPopupSlides::PrepareSlideIn() {
    m_rEngine.SaveWindowRect(m_pMainWnd->frameGeometry());
    if (m_rEngine.IsInactive()) {
        m_pMainWnd->showMinimized();
    }
    m_pNotifyDlg->m_strName = m_rEngine.Settings().m_strAlertName;
}

void CPopupSlides::MakeTopmost() {
    SetStaysOnTop(m_pMainWnd, true);
    m_pMainWnd->move(m_rEngine.SavedRect().topLeft());
}

void CPopupSlides::MovePopup(int nLeft, int nTop) {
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

void CPopupSlides::Report(QEvent::Type type) {
    QCoreApplication::postEvent(m_pMainWnd, new QEvent(type));
}
