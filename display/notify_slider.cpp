#include "display/notify_slider.h"

#include <algorithm>
#include <utility>

#include "display/notify_dlg.h"
#include "display/notify_host.h"
#include "display/notify_slide.h"
#include "platform/boot_clock.h"

namespace {
// The steps come at 300 a second; a tick at every 3 ms finds one due, or none.
constexpr int kTickMs = 3;
constexpr int kSlideInSteps = 120;
// Each step raises the popup by a pixel from just below its lowest row, so that the last one
// leaves it whole on the rows it may cover.
static_assert(kSlideInSteps == CNotifyDlg::kHeight);
}  // namespace

CNotifySlider::CNotifySlider(INotifyHost& host, const IBootClock& clock,
                             const RepeatingTimerFactory& pfnMakeTimer)
    : m_rHost(host), m_rClock(clock), m_pTimer(pfnMakeTimer(kSlideTimerId, [this] { OnTick(); })) {}

CNotifySlider::~CNotifySlider() = default;

void CNotifySlider::SlideIn() {
    Queue(Slide::In);
}

void CNotifySlider::SlideOut() {
    Queue(Slide::Out);
}

void CNotifySlider::Queue(Slide slide) {
    m_arrQueued.push_back(slide);
    if (m_slide == Slide::None) {
        StartNext();
    }
}

void CNotifySlider::StartNext() {
    if (m_arrQueued.empty()) {
        m_slide = Slide::None;
        return;
    }
    m_slide = m_arrQueued.front();
    m_arrQueued.pop_front();
    m_bBegun = false;
    // The slide begins once the step that asked for it is done, as the popup's windows may be
    // what that step is still arranging. A timer that cannot run leaves the popup no less
    // needed: it is put in place at once instead.
    if (!m_pTimer->Start(0)) {
        Begin();
        Advance(true);
    }
}

void CNotifySlider::OnTick() {
    if (!m_bBegun) {
        Begin();
        if (!m_pTimer->Start(kTickMs)) {
            Advance(true);
            return;
        }
    }
    Advance(false);
}

void CNotifySlider::Begin() {
    m_bBegun = true;
    const QRect rcScreen = m_rHost.ScreenRect();
    m_nLeft = NotifyLeftEdge(rcScreen);
    if (m_slide == Slide::In) {
        m_rHost.PrepareSlideIn();
        const QRect rcAvailable = m_rHost.AvailableRect();
        m_rHost.MakeTopmost();
        // The popup starts out of sight with its top on the row below the lowest it may
        // cover; the first step shows its top row there.
        m_nFrom = NotifyBottomEdge(rcScreen, rcAvailable);
        m_nStep = -1;
        m_nCount = kSlideInSteps;
    } else {
        m_nFrom = m_rHost.PopupTop();
        m_nStep = 1;
        m_nCount = std::max(rcScreen.bottom() + 1 - m_nFrom, 0);
    }
    m_nDone = 0;
    m_nStartMs = m_rClock.NowMs();
}

void CNotifySlider::Advance(bool bAtOnce) {
    const std::int64_t nSlideUs = std::int64_t{m_nCount} * kSlideStepMicroseconds;
    const std::int64_t nElapsedUs = bAtOnce ? nSlideUs : (m_rClock.NowMs() - m_nStartMs) * 1000;
    // A step is due at the start of each interval, and the slide is over once the last one
    // has had its interval too.
    const int nDue =
        static_cast<int>(std::min<std::int64_t>(m_nCount, nElapsedUs / kSlideStepMicroseconds + 1));
    for (; m_nDone < nDue; ++m_nDone) {
        m_rHost.MovePopup(m_nLeft, m_nFrom + m_nDone * m_nStep);
    }
    if (nElapsedUs >= nSlideUs) {
        Finish();
    }
}

void CNotifySlider::Finish() {
    m_pTimer->Stop();
    const Slide slide = std::exchange(m_slide, Slide::None);
    if (slide == Slide::Out) {
        // The last step leaves its top row on screen, always on top of everything.
        m_rHost.HidePopup();
    }
    StartNext();
    if (slide == Slide::In) {
        emit Shown();
    } else {
        emit Hidden();
    }
}
