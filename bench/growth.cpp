// Runs many countdown -> sound alert -> stop cycles in one process and prints what the process
// holds every 100 cycles: resident memory, the heap in use, threads and open descriptors. A
// cycle that leaves anything behind shows as a line that climbs.
//
//   growth PROGRAM_FOLDER [CYCLES [window|player] [trim]]
//
// PROGRAM_FOLDER holds the sounds; 1000 cycles by default. "window" runs the real main window
// with the real alert player and sound check, its countdown moved by a clock of our own so that
// a cycle takes well under a second; "player" plays the same sound with a bare CMusicPlayer, to
// tell the window's share from the media library's. "trim" gives the heap's free pages back to
// the system before each figure, so that only memory still in use is counted.

#include <dirent.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_support.h"
#include "platform/boot_clock.h"
#include "platform/process_end.h"
#include "sound/gst/gst_music_player.h"

namespace {

// The countdown's clock, moved by the benchmark: a countdown runs out as soon as it is told to.
class CSteppedClock final : public IBootClock {
  public:
    std::int64_t NowMs() const override { return m_nNowMs; }
    void Advance(std::int64_t nMs) { m_nNowMs += nMs; }

  private:
    std::int64_t m_nNowMs = 1000000;
};

struct ProcessFigures {
    long nRssKb = 0;
    int nThreads = 0;
    int nDescriptors = 0;
    std::size_t nHeapInUse = 0;
};

long StatusField(const QByteArray& status, const char* szName) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(szName)) {
            return line.mid(static_cast<int>(qstrlen(szName))).trimmed().split(' ')[0].toLong();
        }
    }
    return -1;
}

int CountDescriptors() {
    DIR* pDir = ::opendir("/proc/self/fd");
    if (pDir == nullptr) {
        return -1;
    }
    int nCount = 0;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (pEntry->d_name[0] != '.') {
            ++nCount;
        }
    }
    ::closedir(pDir);
    // The directory being read is one of them.
    return nCount - 1;
}

ProcessFigures Measure(bool bTrim) {
    if (bTrim) {
        ::malloc_trim(0);
    }
    QFile file(QStringLiteral("/proc/self/status"));
    file.open(QIODevice::ReadOnly);
    const QByteArray status = file.readAll();
    ProcessFigures figures;
    figures.nRssKb = StatusField(status, "VmRSS:");
    figures.nThreads = static_cast<int>(StatusField(status, "Threads:"));
    figures.nDescriptors = CountDescriptors();
    figures.nHeapInUse = ::mallinfo2().uordblks;
    return figures;
}

void Print(int nCycle, const ProcessFigures& figures, const ProcessFigures& base, qint64 nMs) {
    std::printf(
        "cycle %5d: RSS %7ld kB (%+6ld)  heap in use %7zu kB (%+6ld)  threads %3d  "
        "descriptors %3d  %6.1f s\n",
        nCycle, figures.nRssKb, figures.nRssKb - base.nRssKb, figures.nHeapInUse / 1024,
        static_cast<long>(figures.nHeapInUse / 1024) - static_cast<long>(base.nHeapInUse / 1024),
        figures.nThreads, figures.nDescriptors, static_cast<double>(nMs) / 1000.0);
    std::fflush(stdout);
}

// Serves the event loop until the condition holds; false when it still does not after nMs.
template <typename Condition>
bool ServeUntil(Condition condition, int nMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > nMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// How long each cycle lets the sound play once it has started. The null sink takes well over a
// second before the first of it would be heard, so the sound is stopped while it is still
// streaming to the sound server.
constexpr int kPlayingMs = 250;

// The program's player on GStreamer, counting the sounds it has been told to play and to stop.
// It does either on a thread of its own, shortly after.
class CCountedPlayer final : public IMusicPlayer {
  public:
    CCountedPlayer(QObject* pContext, std::function<void()> fnEventQueued, std::atomic<int>& nPlays,
                   std::atomic<int>& nStops)
        : m_player(pContext, std::move(fnEventQueued)), m_nPlays(nPlays), m_nStops(nStops) {}
    bool Open(const QString& strPath) override { return m_player.Open(strPath); }
    bool Play() override {
        const bool bPlaying = m_player.Play();
        ++m_nPlays;
        return bPlaying;
    }
    bool Stop() override {
        const bool nStopped = m_player.Stop();
        ++m_nStops;
        return nStopped;
    }
    bool GetNextEvent(long& lEventCode) override { return m_player.GetNextEvent(lEventCode); }
    bool IsPlaying() const override { return m_player.IsPlaying(); }

  private:
    CMusicPlayer m_player;
    std::atomic<int>& m_nPlays;
    std::atomic<int>& m_nStops;
};

// The window's whole cycle: its countdown started, the sound checked ahead, the last tick
// fired, the alert sound opened and heard for a while, then stopped by the user.
class CWindowCycles {
  public:
    explicit CWindowCycles(const QString& strSound)
        : m_services{m_bench.m_messageBox, m_bench.m_registry, m_bench.m_launcher,
                     m_bench.m_dialogs, MakePlayerFactory(), MakeCheck(), m_clock,
                     // The countdown's tick is delivered by the cycle itself.
                     [this](int nTimerId, std::function<void()> fnTick) {
                         if (nTimerId == TIMER_COUNTDOWN) {
                             m_fnCountdownTick = fnTick;
                         }
                         return CQtRepeatingTimer::Make(nTimerId, std::move(fnTick));
                     },
                     m_bench.m_notifier} {
        m_pDlg = std::make_unique<CTimerDlg>(m_services);
        m_bReady = m_pDlg->OnInitDialog();
        m_pDlg->show();
        CTimerSettings settings = m_pDlg->Engine().Settings();
        settings.m_strLastTimer = QStringLiteral("00:00:01");
        settings.m_nAlertType = AlertSound;
        settings.m_nRepAlert = 0;
        settings.m_strSoundPath = strSound;
        m_pDlg->Engine().SetSettings(settings);
    }

    bool Ready() const { return m_bReady; }

    bool RunOne() {
        const int nChecksBefore = m_nChecks.load();
        const int nPlaysBefore = m_nPlays.load();
        const int nStopsBefore = m_nStops.load();
        m_pDlg->Engine().OnStartStop();
        // As in a real countdown, the check has answered long before the time is up.
        if (!ServeUntil([&] { return m_nChecks.load() > nChecksBefore; })) {
            std::fprintf(stderr, "the sound check did not answer\n");
            return false;
        }
        QCoreApplication::processEvents();
        m_clock.Advance(kCountdownIntervalMs);
        m_fnCountdownTick();
        if (!m_pDlg->Engine().IsRunning() || m_pDlg->Engine().IsCountdownTimerOn()) {
            std::fprintf(stderr, "the countdown did not alert\n");
            return false;
        }
        if (!ServeUntil([&] { return m_nPlays.load() > nPlaysBefore; })) {
            std::fprintf(stderr, "the alert sound did not start\n");
            return false;
        }
        ServeFor(kPlayingMs);
        m_pDlg->Engine().OnStartStop();
        if (m_pDlg->Engine().IsRunning()) {
            std::fprintf(stderr, "the alert did not stop\n");
            return false;
        }
        // The player stops the sound on its own thread, at once.
        if (!ServeUntil([&] { return m_nStops.load() > nStopsBefore; })) {
            std::fprintf(stderr, "the alert sound did not stop\n");
            return false;
        }
        return true;
    }

    int NotPlayable() const { return m_nNotPlayable.load(); }

  private:
    // The program's player, noting each sound it has started.
    MusicPlayerFactory MakePlayerFactory() {
        return [this](QObject* pContext,
                      std::function<void()> fnEventQueued) -> std::unique_ptr<IMusicPlayer> {
            return std::make_unique<CCountedPlayer>(pContext, std::move(fnEventQueued), m_nPlays,
                                                    m_nStops);
        };
    }
    // The program's check, counted once it has opened the file into the output or found it
    // cannot; the sound server's last answer comes after.
    SoundCheckSteps MakeCheck() {
        SoundCheckSteps steps = ProgramSoundCheck();
        steps.fnCanOpen = [this, fnCanOpen = steps.fnCanOpen](const QString& strPath) {
            const bool bCanOpen = fnCanOpen(strPath);
            if (!bCanOpen) {
                ++m_nNotPlayable;
                ++m_nChecks;
            }
            return bCanOpen;
        };
        steps.fnPreroll = [this, fnPreroll = steps.fnPreroll](const QString& strPath) {
            const SoundPreroll preroll = fnPreroll(strPath);
            if (preroll.check != SoundCheck::Playable) {
                ++m_nNotPlayable;
            }
            ++m_nChecks;
            return preroll;
        };
        return steps;
    }

    CBenchServices m_bench;
    CSteppedClock m_clock;
    std::atomic<int> m_nChecks = 0;
    std::atomic<int> m_nNotPlayable = 0;
    std::atomic<int> m_nPlays = 0;
    std::atomic<int> m_nStops = 0;
    std::function<void()> m_fnCountdownTick;
    TimerServices m_services;
    std::unique_ptr<CTimerDlg> m_pDlg;
    bool m_bReady = false;
};

// The same sound with nothing of ours around the media library but the bare player.
class CPlayerCycles {
  public:
    explicit CPlayerCycles(const QString& strSound) : m_strSound(strSound) {}
    bool Ready() { return true; }
    bool RunOne() {
        if (!m_player.Open(m_strSound) || !m_player.Play()) {
            std::fprintf(stderr, "the sound did not open\n");
            return false;
        }
        ServeFor(kPlayingMs);
        return m_player.Stop();
    }
    int NotPlayable() const { return 0; }

  private:
    QString m_strSound;
    CMusicPlayer m_player{nullptr, {}};
};

template <typename Cycles>
int RunCycles(Cycles& cycles, int nCycles, bool bTrim) {
    if (!cycles.Ready()) {
        std::fprintf(stderr, "not ready\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    // Figures count from the first cycle's end, when everything made once has been made.
    if (!cycles.RunOne()) {
        return 1;
    }
    const ProcessFigures base = Measure(bTrim);
    Print(0, base, base, clock.elapsed());
    for (int nCycle = 1; nCycle <= nCycles; ++nCycle) {
        if (!cycles.RunOne()) {
            std::fprintf(stderr, "cycle %d failed\n", nCycle);
            return 1;
        }
        if (nCycle % 100 == 0 || nCycle == nCycles) {
            Print(nCycle, Measure(bTrim), base, clock.elapsed());
        }
    }
    if (cycles.NotPlayable() != 0) {
        std::printf("the sound check found the sound unplayable %d times\n", cycles.NotPlayable());
    }
    return 0;
}

}  // namespace

int RunBench(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: growth PROGRAM_FOLDER [CYCLES [window|player] [trim]]\n");
        return 2;
    }
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    const int nCycles = argc > 2 ? std::atoi(argv[2]) : 1000;
    const bool bPlayer = argc > 3 && qstrcmp(argv[3], "player") == 0;
    const bool bTrim = argc > 4 && qstrcmp(argv[4], "trim") == 0;
    const QString strSound = QDir::current().filePath(QStringLiteral("sound/Ding.mp3"));
    std::printf("%d cycles, %s%s\n", nCycles,
                bPlayer ? "bare player" : "main window with the alert player",
                bTrim ? ", heap trimmed before each figure" : "");
    if (bPlayer) {
        CPlayerCycles cycles(strSound);
        return RunCycles(cycles, nCycles, bTrim);
    }
    CWindowCycles cycles(strSound);
    return RunCycles(cycles, nCycles, bTrim);
}

// The players' threads are never joined; the process ends as the program's does.
int main(int argc, char* argv[]) {
    EndProcess(RunBench(argc, argv));
}
