// The per-second work: one ring drawing, and one whole countdown tick of the real main window
// (time text, ring, label), on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include "bench_support.h"
#include "countdown/timer_dlg.h"
#include "display/progress_ring.h"

namespace {

class CBenchDlg final : public CTimerDlg {
  public:
    using CTimerDlg::CTimerDlg;
    using CTimerDlg::KillWindowTimer;
};

void BM_RingPaint(benchmark::State& state) {
    QWidget owner;
    owner.setFixedSize(384, 381);
    CProgressRing ring(&owner);
    ring.InitBackColor();
    QImage target(owner.size(), QImage::Format_ARGB32_Premultiplied);
    float fAngle = 360.0f;
    for (auto _ : state) {
        QPainter painter(&target);
        ring.Paint(painter, fAngle);
        fAngle = fAngle > 6.0f ? fAngle - 6.0f : 360.0f;
    }
}
BENCHMARK(BM_RingPaint)->Unit(benchmark::kMicrosecond);

void BM_CountdownTick(benchmark::State& state) {
    QTemporaryDir dir;
    EnterProgramFolder(dir);
    CBenchServices services;
    CBenchDlg dlg(services.Services());
    dlg.OnInitDialog();
    dlg.show();
    StoreDuration(dlg, QStringLiteral("23:59:59"));
    dlg.OnStartStop();
    // The window's own timer is stopped; the benchmark drives the ticks.
    dlg.KillWindowTimer(dlg.CountdownTimer());
    for (auto _ : state) {
        dlg.OnTimer(TIMER_COUNTDOWN);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CountdownTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
