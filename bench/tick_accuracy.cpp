// Runs a real countdown in the real main window and measures when each second is shown,
// against start + k * 1000 ms: the worst lateness or earliness, and the drift over the run.
//
//   tick_accuracy [SECONDS]     (600 by default)

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "countdown/timer_dlg.h"

namespace {

// The window, noting when its time label changes.
class CClockedDlg final : public CTimerDlg {
  public:
    using CTimerDlg::CTimerDlg;
    QElapsedTimer m_clock;
    std::vector<double> m_arrShownMs;

  protected:
    void SetLabelText(Label label, const QString& strText) override {
        if (label == Label::Time && m_clock.isValid()) {
            m_arrShownMs.push_back(m_clock.nsecsElapsed() / 1e6);
        }
        CTimerDlg::SetLabelText(label, strText);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int nSeconds = argc > 1 ? std::atoi(argv[1]) : 600;
    QTemporaryDir dir;
    EnterProgramFolder(dir);
    CBenchServices services;
    CClockedDlg dlg(services.Services());
    dlg.OnInitDialog();
    dlg.show();
    StoreDuration(dlg, QString::asprintf("%02d:%02d:%02d", nSeconds / 3600, nSeconds / 60 % 60,
                                         nSeconds % 60));
    dlg.m_clock.start();
    dlg.Engine().OnStartStop();
    while (dlg.Engine().IsRunning() && dlg.Engine().IsCountdownTimerOn()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    // Entry 0 is the start itself; entry k is tick k.
    double fWorst = 0;
    for (std::size_t k = 1; k < dlg.m_arrShownMs.size(); ++k) {
        fWorst = std::max(fWorst, std::abs(dlg.m_arrShownMs[k] - 1000.0 * k));
    }
    const std::size_t nTicks = dlg.m_arrShownMs.size() - 1;
    const double fFirst = dlg.m_arrShownMs[1] - 1000.0;
    const double fLast = dlg.m_arrShownMs[nTicks] - 1000.0 * nTicks;
    std::printf("ticks %zu, worst offset %.2f ms, drift from first to last tick %.2f ms\n", nTicks,
                fWorst, fLast - fFirst);
    return 0;
}
