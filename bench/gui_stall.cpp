// Measures the longest time the GUI thread went without serving its event loop, in the real main
// window with the real sound alert and the real alert settings dialog, for three kinds of work:
//   countdowns: from the start of each countdown through its alert, the sound's repetitions and
//     the stop;
//   previews: the alert settings opened from the window, a preview stopped by the user, one
//     played to its end, and one still playing when the dialog is left by Escape;
//   closes: a window closed during a repeating sound alert, by Escape and through the close
//     question answered Yes, and torn down as the program tears it down when it ends.
//
//   gui_stall PROGRAM_FOLDER [RUNS [blocking|silent]]
//
// PROGRAM_FOLDER holds the six sounds; 3 runs of each kind by default. "blocking" runs the main
// window's sound on the settings dialog's player instead, which loads the sound module ahead, for
// comparison.
// "silent" puts a sound server in place of the real one that takes every connection and never
// answers, as a hung one does. The last line gives the longest stall overall and for each kind.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "core/alert_type.h"
#include "dialogs/set_timer_dlg.h"
#include "platform/process_end.h"

namespace {

// Notes the longest gap between two turns of the event loop, by a timer due at every turn. A
// call that holds the thread between two turns, such as a window's teardown, counts as a gap.
class CStallWatch final : public QObject {
  public:
    CStallWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &CStallWatch::Turn);
    }
    void Start() {
        m_clock.start();
        m_nLastNs = 0;
        m_nLongestNs = 0;
        m_timer.start(0);
    }
    void Stop() {
        Turn();
        m_timer.stop();
    }
    double LongestMs() const { return static_cast<double>(m_nLongestNs) / 1e6; }

  private:
    void Turn() {
        const qint64 nNowNs = m_clock.nsecsElapsed();
        m_nLongestNs = std::max(m_nLongestNs, nNowNs - m_nLastNs);
        m_nLastNs = nNowNs;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLastNs = 0;
    qint64 m_nLongestNs = 0;
};

// A step of a script: its delay in milliseconds, and what it does; false when it could not be
// done yet and is to be tried again a tenth of a second later.
using Step = std::pair<int, std::function<bool()>>;

// Runs the steps one after another, each once its delay has passed, in whatever event loop runs
// then: a modal dialog's own, too.
void RunSteps(QObject* pContext, std::shared_ptr<std::vector<Step>> pSteps, std::size_t nNext = 0,
              int nDelayMs = -1) {
    if (nNext >= pSteps->size()) {
        return;
    }
    QTimer::singleShot(nDelayMs < 0 ? (*pSteps)[nNext].first : nDelayMs, pContext,
                       [pContext, pSteps, nNext] {
                           if ((*pSteps)[nNext].second()) {
                               RunSteps(pContext, pSteps, nNext + 1);
                           } else {
                               RunSteps(pContext, pSteps, nNext, 100);
                           }
                       });
}

// A sound server that takes every connection into its backlog and never reads a word, for as
// long as the benchmark runs; the sound library is pointed at it.
class CSilentServer {
  public:
    CSilentServer() : m_strPath(m_dir.filePath(QStringLiteral("native"))) {
        m_nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_strPath);
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        if (m_nSocket < 0 ||
            ::bind(m_nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_nSocket, SOMAXCONN) != 0) {
            std::fprintf(stderr, "gui_stall: no silent server could be set up\n");
            std::exit(1);
        }
        qputenv("PULSE_SERVER", "unix:" + path);
    }
    ~CSilentServer() { ::close(m_nSocket); }
    CSilentServer(const CSilentServer&) = delete;
    CSilentServer& operator=(const CSilentServer&) = delete;

  private:
    QTemporaryDir m_dir;
    QString m_strPath;
    int m_nSocket = -1;
};

QString SoundFile(const char* szName) {
    return QDir::current().filePath(QStringLiteral("sound/%1").arg(QLatin1String(szName)));
}

void SetSoundAlert(CTimerDlg& dlg, const QString& strDuration, const QString& strSoundPath) {
    CTimerSettings settings = dlg.Engine().Settings();
    settings.m_strLastTimer = strDuration;
    settings.m_nAlertType = AlertSound;
    settings.m_nRepAlert = 1;
    settings.m_strSoundPath = strSoundPath;
    dlg.Engine().SetSettings(settings);
}

// A countdown of two seconds, its repeating alert, and the stop.
double CountdownRun(CTimerDlg& dlg, CStallWatch& watch, int nRun) {
    // Every other run with a stored path gone stale, as after the folder was moved.
    SetSoundAlert(
        dlg, QStringLiteral("00:00:02"),
        nRun % 2 == 0 ? SoundFile("Ding.mp3") : QStringLiteral("/moved/away/sound/Ding.mp3"));
    ServeFor(200);
    watch.Start();
    dlg.Engine().OnStartStop();
    // Three seconds of counting, then the alert with its repetitions.
    ServeFor(6000);
    dlg.Engine().OnStartStop();
    ServeFor(500);
    watch.Stop();
    return watch.LongestMs();
}

// The alert settings opened from the window and driven from inside their modal loop: a preview
// stopped by the user, one that plays to its end (Ding lasts 2.4 s), and one still playing when
// Escape leaves the dialog. Counts in nPlayed the previews the dialog reported playing.
double PreviewRun(CTimerDlg& dlg, CStallWatch& watch, int& nPlayed) {
    SetSoundAlert(dlg, QStringLiteral("00:00:02"), SoundFile("Ding.mp3"));
    ServeFor(200);
    auto preview = [&dlg, &nPlayed] {
        if (auto* pSet = dlg.findChild<CSetTimerDlg*>()) {
            pSet->OnPreviewButton();
            nPlayed += pSet->IsPreviewing();
        }
        return true;
    };
    // Ding has played out by then, but its end may still be on its way; the next preview waits
    // for it, as a user waits for the button's face to turn, for at most ten seconds.
    int nTries = 0;
    auto previewOnceEnded = [&dlg, &nTries, preview] {
        auto* pSet = dlg.findChild<CSetTimerDlg*>();
        if (pSet != nullptr && pSet->IsPreviewing() && ++nTries < 100) {
            return false;
        }
        return preview();
    };
    auto escape = [&dlg] {
        if (auto* pSet = dlg.findChild<CSetTimerDlg*>()) {
            pSet->reject();
        }
        return true;
    };
    auto pSteps = std::make_shared<std::vector<Step>>(std::vector<Step>{
        {300, preview}, {1000, preview}, {300, preview}, {2600, previewOnceEnded}, {800, escape}});
    watch.Start();
    RunSteps(&dlg, pSteps);
    // Returns when the dialog has ended and been destroyed, its player with it.
    dlg.OnSettings();
    ServeFor(300);
    watch.Stop();
    return watch.LongestMs();
}

// A window of its own, closed one second into a repeating Ding by Escape or through the close
// question answered Yes, then destroyed.
double CloseRun(const TimerServices& services, bool bEscape, CStallWatch& watch) {
    auto pDlg = std::make_unique<CTimerDlg>(services);
    if (!pDlg->OnInitDialog()) {
        return -1;
    }
    pDlg->show();
    SetSoundAlert(*pDlg, QStringLiteral("00:00:01"), SoundFile("Ding.mp3"));
    ServeFor(200);
    pDlg->Engine().OnStartStop();
    ServeFor(3000);
    watch.Start();
    ServeFor(100);
    if (bEscape) {
        pDlg->reject();
    } else {
        pDlg->close();
    }
    ServeFor(100);
    pDlg.reset();
    ServeFor(300);
    watch.Stop();
    return watch.LongestMs();
}

}  // namespace

int RunBench(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Each run's figure as it comes, also into a pipe: a run may take minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::unique_ptr<CSilentServer> pSilentServer;
    if (argc > 3 && qstrcmp(argv[3], "silent") == 0) {
        pSilentServer = std::make_unique<CSilentServer>();
    }
    QApplication application(argc, argv);
    // The windows closed here are not the program's last.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_stall PROGRAM_FOLDER [RUNS [blocking|silent]]\n");
        return 2;
    }
    const int nRuns = argc > 2 ? std::atoi(argv[2]) : 3;
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    CBenchServices services;
    TimerServices timerServices = services.Services();
    if (argc > 3 && qstrcmp(argv[3], "blocking") == 0) {
        timerServices.pfnMakePlayer = &MakeGstMusicPlayer;
    }
    CStallWatch watch;
    double fCountdownMs = 0;
    double fPreviewMs = 0;
    double fCloseMs = 0;
    {
        CTimerDlg dlg(timerServices);
        if (!dlg.OnInitDialog()) {
            return 1;
        }
        dlg.show();
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            const double fMs = CountdownRun(dlg, watch, nRun);
            std::printf("countdown %d: longest GUI-thread stall %.1f ms\n", nRun + 1, fMs);
            fCountdownMs = std::max(fCountdownMs, fMs);
        }
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            int nPlayed = 0;
            const double fMs = PreviewRun(dlg, watch, nPlayed);
            std::printf("previews %d: longest GUI-thread stall %.1f ms (%d of 3 previews played)\n",
                        nRun + 1, fMs, nPlayed);
            fPreviewMs = std::max(fPreviewMs, fMs);
        }
        // Torn down before the closes, so that its own teardown is not counted with theirs.
        dlg.hide();
    }
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        for (const bool bEscape : {true, false}) {
            const double fMs = CloseRun(timerServices, bEscape, watch);
            if (fMs < 0) {
                return 1;
            }
            std::printf("close %d by %s: longest GUI-thread stall %.1f ms\n", nRun + 1,
                        bEscape ? "Escape" : "Yes to the close question", fMs);
            fCloseMs = std::max(fCloseMs, fMs);
        }
    }
    std::printf(
        "longest GUI-thread stall: %.1f ms (countdowns %.1f ms, previews %.1f ms, closes "
        "%.1f ms)\n",
        std::max({fCountdownMs, fPreviewMs, fCloseMs}), fCountdownMs, fPreviewMs, fCloseMs);
    return 0;
}

// The players' threads are never joined; the process ends as the program's does.
int main(int argc, char* argv[]) {
    EndProcess(RunBench(argc, argv));
}
