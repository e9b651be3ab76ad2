#include "display/notify_slide.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <mutex>
#include <thread>

#include "display/notify_dlg.h"
#include "display/notify_host.h"
#include "display/slide_worker.h"
#include "platform/window_message.h"

namespace {

// 120 steps of one pixel with no pause would be over within a frame; this pace makes the
// slide-in last about 400 ms.
constexpr auto kStepInterval = std::chrono::microseconds(3333);

template <typename Call>
void RunOnHost(INotifyHost& host, Call call) {
    QMetaObject::invokeMethod(host.HostObject(), call, Qt::BlockingQueuedConnection);
}

// Steps from nFrom towards nTo (exclusive of nTo), one pixel each, paced against the clock.
bool Slide(INotifyHost& host, const CSlideWorker& worker, int nLeft, int nFrom, int nStep,
           int nCount) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < nCount; ++k) {
        if (worker.IsCancelled()) {
            return false;
        }
        const int nTop = nFrom + k * nStep;
        RunOnHost(host, [&host, nLeft, nTop] { host.MovePopup(nLeft, nTop); });
        std::this_thread::sleep_until(start + (k + 1) * kStepInterval);
    }
    return !worker.IsCancelled();
}

// The primary screen need not start at the desktop's origin.
int PopupLeft(const QRect& rcScreen) {
    return rcScreen.right() + 1 - CNotifyDlg::kWidth;
}

}  // namespace

int NotifyBottomEdge(const QRect& rcScreen, const QRect& rcAvailable) {
    // Whatever else docks at the top or the sides, a raised bottom means a panel at the bottom
    // that the popup must not cover.
    const bool bBottomPanel = !rcAvailable.isEmpty() && rcAvailable.bottom() < rcScreen.bottom();
    return bBottomPanel ? rcAvailable.bottom() + 1 : rcScreen.bottom() + 1;
}

int NotifySlideInProc(INotifyHost& host, const CSlideWorker& worker) {
    std::lock_guard lock(host.SlideLock());
    QRect rcScreen, rcAvailable;
    RunOnHost(host, [&] {
        host.PrepareSlideIn();
        rcScreen = host.ScreenRect();
        rcAvailable = host.AvailableRect();
        host.MakeTopmost();
    });
    const int nBottom = NotifyBottomEdge(rcScreen, rcAvailable);
    if (Slide(host, worker, PopupLeft(rcScreen), nBottom, -1, 120)) {
        RunOnHost(host, [&host] { host.Report(WM_NOTIFY_SHOWN); });
    }
    return 1;
}

int NotifySlideOutProc(INotifyHost& host, const CSlideWorker& worker) {
    std::lock_guard lock(host.SlideLock());
    QRect rcScreen;
    int nTop = 0;
    RunOnHost(host, [&] {
        rcScreen = host.ScreenRect();
        nTop = host.PopupTop();
    });
    const int nSteps = std::max(rcScreen.bottom() + 1 - nTop, 0);
    if (Slide(host, worker, PopupLeft(rcScreen), nTop, 1, nSteps)) {
        // The last step leaves its top row on screen, always on top of everything.
        RunOnHost(host, [&host] {
            host.HidePopup();
            host.Report(WM_NOTIFY_HIDDEN);
        });
    }
    return 1;
}
