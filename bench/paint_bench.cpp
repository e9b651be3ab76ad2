// The per-second work on Qt's offscreen platform: the ring painted whole, one ring step of a
// shown window, and one whole countdown tick of the real main window (time text, ring, label).
// Besides the time, the steps report how many pixels they repaint: every repainted pixel is
// also sent to the display server, which is where most of a counting second's cost goes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "bench_support.h"
#include "countdown/timer_dlg.h"
#include "display/notify_dlg.h"
#include "display/progress_ring.h"
#include "platform/boot_clock.h"

namespace {

// Moves a second on for every countdown tick, so that each tick shows a new time and ring, as
// the program's ticks do, without the benchmark waiting a second for each.
class CSteppedClock final : public IBootClock {
  public:
    std::int64_t NowMs() const override { return m_nNowMs; }
    void Step() { m_nNowMs += 1000; }

  private:
    std::int64_t m_nNowMs = 1'000'000;
};

using CBenchDlg = CTimerDlg;

// The window's own countdown timer, put a day apart: the benchmark delivers the ticks itself.
class CDistantTimer final : public IRepeatingTimer {
  public:
    explicit CDistantTimer(std::function<void()> fnTick)
        : m_pTimer(CQtRepeatingTimer::Make(TIMER_COUNTDOWN, std::move(fnTick))) {}
    bool Start(int) override { return m_pTimer->Start(86'400'000); }
    void Stop() override { m_pTimer->Stop(); }
    bool IsActive() const override { return m_pTimer->IsActive(); }

  private:
    std::unique_ptr<IRepeatingTimer> m_pTimer;
};

// Adds up, for one window, the area painted by it and every widget in it, in window
// coordinates: what its backing store then copies to the screen.
class CPaintedArea final : public QObject {
  public:
    explicit CPaintedArea(QWidget* pWindow) : m_pWindow(pWindow) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CPaintedArea() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Closes one step: its area and rectangle count join the totals.
    void EndStep() {
        for (const QRect& rc : m_rgnStep) {
            m_nPixels += static_cast<double>(rc.width()) * rc.height();
        }
        m_nRects += m_rgnStep.rectCount();
        m_rgnStep = QRegion();
        ++m_nSteps;
    }
    double PixelsPerStep() const { return m_nSteps > 0 ? m_nPixels / m_nSteps : 0.0; }
    double RectsPerStep() const { return m_nSteps > 0 ? m_nRects / m_nSteps : 0.0; }

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (pEvent->type() == QEvent::Paint && pWidget != nullptr &&
            pWidget->window() == m_pWindow) {
            m_rgnStep += static_cast<QPaintEvent*>(pEvent)->region().translated(
                pWidget->mapTo(m_pWindow, QPoint(0, 0)));
        }
        return false;
    }

  private:
    QWidget* m_pWindow;
    QRegion m_rgnStep;
    double m_nPixels = 0.0;
    double m_nRects = 0.0;
    int m_nSteps = 0;
};

// An owner that paints nothing but the ring; its own angle only for an uncovered window.
class CRingOwner final : public QWidget {
  public:
    CRingOwner() : m_ring(this) {
        setFixedSize(390, 410);
        m_ring.InitBackColor();
    }
    CProgressRing m_ring;
    float m_fAngle = 360.0f;

  protected:
    void paintEvent(QPaintEvent* pEvent) override {
        QPainter painter(this);
        m_ring.Paint(painter, m_fAngle, pEvent->region());
    }
};

// The ring painted whole, as for a window that comes up or is uncovered.
void BM_RingPaint(benchmark::State& state) {
    QWidget owner;
    owner.setFixedSize(384, 381);
    CProgressRing ring(&owner);
    ring.InitBackColor();
    QImage target(owner.size(), QImage::Format_ARGB32_Premultiplied);
    float fAngle = 360.0f;
    for (auto _ : state) {
        QPainter painter(&target);
        ring.Paint(painter, fAngle, target.rect());
        fAngle = fAngle > 6.0f ? fAngle - 6.0f : 360.0f;
    }
}
BENCHMARK(BM_RingPaint)->Unit(benchmark::kMicrosecond);

// One second's ring step of a shown window, for a countdown of range(0) seconds, the restarts
// left out. The pixels are those of one whole countdown's steps.
void BM_RingStep(benchmark::State& state) {
    CRingOwner owner;
    owner.show();
    // Until then a repaint waits for the window to be shown on the screen.
    while (!owner.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const int nSteps = static_cast<int>(state.range(0));
    const float fStep = 360.0f / static_cast<float>(nSteps);
    owner.m_ring.Draw(360.0f);
    int nStep = 0;
    for (auto _ : state) {
        if (nStep == nSteps) {
            state.PauseTiming();
            nStep = 0;
            owner.m_ring.Draw(360.0f);
            state.ResumeTiming();
        }
        ++nStep;
        owner.m_ring.Draw(360.0f - fStep * static_cast<float>(nStep));
    }
    owner.m_ring.Draw(360.0f);
    CPaintedArea area(&owner);
    for (int i = 1; i <= nSteps; ++i) {
        owner.m_ring.Draw(360.0f - fStep * static_cast<float>(i));
        area.EndStep();
    }
    state.counters["px"] = area.PixelsPerStep();
    state.counters["rects"] = area.RectsPerStep();
}
BENCHMARK(BM_RingStep)->Arg(60)->Arg(3600)->Unit(benchmark::kMicrosecond);

void BM_CountdownTick(benchmark::State& state) {
    QTemporaryDir dir;
    EnterProgramFolder(dir);
    CBenchServices services;
    CSteppedClock clock;
    const TimerServices real = services.Services();
    // The benchmark delivers the countdown's ticks itself, as Qt's timer would.
    std::function<void()> fnCountdownTick;
    auto makeTimer = [&](int nTimerId,
                         std::function<void()> fnTick) -> std::unique_ptr<IRepeatingTimer> {
        if (nTimerId == TIMER_COUNTDOWN) {
            fnCountdownTick = fnTick;
            return std::make_unique<CDistantTimer>(std::move(fnTick));
        }
        return CQtRepeatingTimer::Make(nTimerId, std::move(fnTick));
    };
    CBenchDlg dlg(TimerServices{real.rMessageBox, real.rRegistry, real.rLauncher, real.rDialogs,
                                real.pfnMakePlayer, real.soundCheck, clock, makeTimer,
                                real.rNotifier});
    dlg.OnInitDialog();
    dlg.show();
    // Long enough that no run of the benchmark reaches its end.
    StoreDuration(dlg, QStringLiteral("23:59:59"));
    dlg.Engine().OnStartStop();
    auto tick = [&] {
        clock.Step();
        fnCountdownTick();
        QCoreApplication::processEvents();
    };
    tick();
    for (auto _ : state) {
        tick();
    }
    CPaintedArea area(&dlg);
    for (int i = 0; i < 100; ++i) {
        tick();
        area.EndStep();
    }
    state.counters["px"] = area.PixelsPerStep();
    state.counters["rects"] = area.RectsPerStep();
}
BENCHMARK(BM_CountdownTick)->Unit(benchmark::kMicrosecond);

// The notification popup painted whole, picture, name, time and link, as at each step of its
// slide. Its picture is read from the program folder's img/.
void BM_NotifyPaint(benchmark::State& state) {
    const QString strOldFolder = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(VORLANE_PROGRAM_DIR));
    CNotifyDlg popup;
    popup.m_strName = QStringLiteral("Tea");
    popup.m_strTimeUp = QStringLiteral("14:03:22 时间到");
    QImage target(popup.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        popup.render(&target);
    }
    QDir::setCurrent(strOldFolder);
}
BENCHMARK(BM_NotifyPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
