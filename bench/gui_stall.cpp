// Runs real countdowns with the real sound alert in the real main window and measures the
// longest time the GUI thread went without serving its event loop: from the start of each
// countdown through its alert, the sound's repetitions and the stop.
//
//   gui_stall PROGRAM_FOLDER [RUNS [blocking]]
//
// PROGRAM_FOLDER holds the six sounds; 3 runs by default. "blocking" runs the sound on the
// settings dialog's player instead, which loads the sound module ahead, for comparison; it once
// opened sounds on the window's own thread, and no longer does.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench_support.h"

namespace {

// Notes the longest gap between two turns of the event loop, by a timer due at every turn.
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
    void Stop() { m_timer.stop(); }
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

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_stall PROGRAM_FOLDER [RUNS]\n");
        return 2;
    }
    const int nRuns = argc > 2 ? std::atoi(argv[2]) : 3;
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    CBenchServices services;
    TimerServices timerServices = services.Services();
    if (argc > 3 && qstrcmp(argv[3], "blocking") == 0) {
        timerServices.pfnMakePlayer = &MakeGstMusicPlayer;
    }
    CTimerDlg dlg(timerServices);
    if (!dlg.OnInitDialog()) {
        return 1;
    }
    dlg.show();
    CStallWatch watch;
    double fLongestMs = 0;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        CTimerSettings settings = dlg.Settings();
        settings.m_strLastTimer = QStringLiteral("00:00:02");
        settings.m_nAlertType = AlertSound;
        settings.m_nRepAlert = 1;
        // Every other run with a stored path gone stale, as after the folder was moved.
        settings.m_strSoundPath = nRun % 2 == 0
                                      ? QDir::current().filePath(QStringLiteral("sound/Ding.mp3"))
                                      : QStringLiteral("/moved/away/sound/Ding.mp3");
        dlg.SetSettings(settings);
        ServeFor(200);
        watch.Start();
        dlg.OnStartStop();
        // Three seconds of counting, then the alert with its repetitions.
        ServeFor(6000);
        dlg.OnStartStop();
        ServeFor(500);
        watch.Stop();
        std::printf("run %d: longest GUI-thread stall %.1f ms\n", nRun + 1, watch.LongestMs());
        fLongestMs = std::max(fLongestMs, watch.LongestMs());
    }
    std::printf("longest GUI-thread stall during a countdown and its sound alert: %.1f ms\n",
                fLongestMs);
    return 0;
}
