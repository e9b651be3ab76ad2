#include <gtest/gtest.h>

#include <QDateTime>
#include <optional>

#include <cmath>
#include <cstdint>
#include <deque>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "engine_probe.h"
#include "module_guard.h"
#include "recent_countdown_print.h"
#include "text/text_ids.h"
#include "text/texts.h"

namespace {

const QString kSound = QStringLiteral("/tmp/sound/Ding.mp3");

class CountdownEngine : public ::testing::Test {
  protected:
    void Idle(const char* duration, int nAlertType = AlertSound, int nRepAlert = 0) {
        m_view.Store(duration, nAlertType, nRepAlert);
        m_engine.EnterIdle();
    }
    // Starts and ticks until the final tick has started the alert.
    void RunToAlert(const char* duration, int nAlertType = AlertSound, int nRepAlert = 0) {
        Idle(duration, nAlertType, nRepAlert);
        m_engine.OnStartStop();
        while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
            m_view.Tick(TIMER_COUNTDOWN);
        }
    }
    void ExpectIdle(const char* duration) const {
        EXPECT_EQ((m_engine.IsRunning() ? 1 : 0), 0);
        EXPECT_EQ(m_engine.RemainMs(), 0u);
        EXPECT_TRUE(m_view.RunningTimers().empty());
        EXPECT_EQ(m_view.m_strLook, "idle");
        EXPECT_EQ(m_view.m_strNameLabel, "秒杀了");
        EXPECT_EQ(m_view.m_strTimeLabel, duration);
        EXPECT_TRUE(m_view.m_bNameVisible && m_view.m_bTimeVisible);
        EXPECT_FALSE(m_view.m_bPlaying);
        ASSERT_FALSE(m_view.m_arrAngles.empty());
        EXPECT_EQ(m_view.m_arrAngles.back(), 360.0f);
        EXPECT_EQ(m_engine.PaintAngle(), 360.0f);
    }
    CFakeBootClock m_clock;
    CEngineProbe m_view{m_clock};
    CCountdownEngine& m_engine = m_view.Engine();
};

TEST_F(CountdownEngine, SixtySecondsShowEverySecondOnceAndShrinkTheRing) {
    Idle("00:01:00");
    ExpectIdle("00:01:00");
    m_view.m_arrAngles.clear();

    m_engine.OnStartStop();
    EXPECT_EQ((m_engine.IsRunning() ? 1 : 0), 1);
    EXPECT_EQ(m_engine.RemainMs(), 60000u);
    EXPECT_EQ(m_engine.DegPerMs(), 0.006f);
    EXPECT_EQ(m_view.m_strLook, "running");
    EXPECT_EQ(m_view.m_strTimeLabel, "00:01:00");
    EXPECT_EQ(m_view.m_arrAngles, (std::vector<float>{360.0f, 360.0f}));
    EXPECT_TRUE(m_view.IsTimerOn(TIMER_COUNTDOWN));

    for (int k = 1; k < 60; ++k) {
        m_view.m_arrAngles.clear();
        m_view.Tick(TIMER_COUNTDOWN);
        const int nShown = 60 - k;
        EXPECT_EQ(m_view.m_strTimeLabel, FormatTimeText(0, nShown / 60, nShown % 60)) << k;
        ASSERT_EQ(m_view.m_arrAngles.size(), 1u);
        EXPECT_NEAR(m_view.m_arrAngles[0], 360.0 * nShown / 60, 1e-3) << k;
        EXPECT_NEAR(m_engine.PaintAngle(), 360.0 * nShown / 60, 1e-3) << k;
        EXPECT_TRUE(m_view.m_arrPlayerCalls.empty());
    }

    m_view.m_arrAngles.clear();
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_arrAngles, std::vector<float>{0.0f});
    EXPECT_EQ(m_view.m_strTimeLabel, "00:00:00");
    EXPECT_FALSE(m_view.IsTimerOn(TIMER_COUNTDOWN));
    EXPECT_TRUE(m_view.IsTimerOn(TIMER_FLASH));
    EXPECT_EQ(m_view.m_arrPlayerCalls, (std::vector<QString>{"open " + kSound, "play"}));
    EXPECT_EQ(m_engine.PaintAngle(), 0.0f);
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

TEST_F(CountdownEngine, LongestCountdownStartsAtItsFullLength) {
    Idle("23:59:59");
    m_engine.OnStartStop();
    EXPECT_EQ(m_engine.RemainMs(), 86399000u);
    EXPECT_EQ(m_view.m_strTimeLabel, "23:59:59");
    EXPECT_NEAR(m_view.m_arrAngles.back(), 360.0f, 1e-3);
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeLabel, "23:59:58");
    EXPECT_NEAR(m_view.m_arrAngles.back(), 360.0 * 86398 / 86399, 1e-3);
}

TEST_F(CountdownEngine, StopWhileCountingReturnsToIdleWithoutAlerting) {
    // Every alert type, before the first tick and in the last second, when the final tick has
    // not come.
    for (int nAlertType : {int{AlertSound}, int{AlertNotify}, 7}) {
        for (int nTicks : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "type " << nAlertType << ", ticks " << nTicks);
            Idle("00:00:02", nAlertType);
            m_engine.OnStartStop();
            for (int i = 0; i < nTicks; ++i) {
                m_view.Tick(TIMER_COUNTDOWN);
            }
            m_engine.OnStartStop();
            ExpectIdle("00:00:02");
            m_view.Tick(TIMER_COUNTDOWN);
            // In the last second a sound alert's sound has been got ready; it is let go.
            const bool bSoundReady = nTicks == 1 && nAlertType != AlertNotify;
            EXPECT_EQ(m_view.m_arrPlayerCalls,
                      bSoundReady ? std::vector<QString>{"stop"} : std::vector<QString>{});
            m_view.m_arrPlayerCalls.clear();
            EXPECT_EQ(m_view.m_nSlideIns + m_view.m_nSlideOuts, 0);
            EXPECT_TRUE(m_view.m_arrErrors.empty());
        }
    }
}

TEST_F(CountdownEngine, TheAlertSoundIsGotReadyAtTheTickBeforeTheAlert) {
    for (int nAlertType : {int{AlertSound}, 7, int{AlertNotify}}) {
        SCOPED_TRACE(testing::Message() << "type " << nAlertType);
        const bool bSound = nAlertType != AlertNotify;
        Idle("00:00:03", nAlertType);
        m_view.m_arrPrepared.clear();
        m_view.m_arrPlayerCalls.clear();
        m_engine.OnStartStop();
        for (int k = 1; k <= 2; ++k) {
            m_view.Tick(TIMER_COUNTDOWN);
            // Only the tick that shows the last second: the next one alerts.
            EXPECT_EQ(m_view.m_arrPrepared.size(), bSound && k == 2 ? 1u : 0u) << k;
            EXPECT_TRUE(m_view.m_arrPlayerCalls.empty()) << k;
        }
        EXPECT_EQ(m_view.m_strTimeLabel, "00:00:01");
        m_view.Tick(TIMER_COUNTDOWN);
        ASSERT_TRUE(m_view.IsTimerOn(TIMER_FLASH));
        // The sound got ready is the one the alert plays.
        EXPECT_EQ(m_view.m_arrPrepared,
                  bSound ? std::vector<QString>{kSound} : std::vector<QString>{});
        EXPECT_EQ(m_view.m_arrPlayerCalls, bSound ? (std::vector<QString>{"open " + kSound, "play"})
                                                  : std::vector<QString>{});
        m_engine.OnStartStop();
    }
}

TEST_F(CountdownEngine, ASoundGotReadyForACountdownEndedInItsLastSecondIsLetGo) {
    for (bool bClose : {false, true}) {
        SCOPED_TRACE(bClose ? "the window closes" : "the countdown is stopped");
        for (int nRun = 0; nRun < 2; ++nRun) {
            Idle("00:00:02");
            m_view.m_arrPrepared.clear();
            m_view.m_arrPlayerCalls.clear();
            m_engine.OnStartStop();
            m_view.Tick(TIMER_COUNTDOWN);
            // Got ready afresh by every run.
            ASSERT_EQ(m_view.m_arrPrepared, std::vector<QString>{kSound}) << nRun;
            if (bClose) {
                m_engine.StopForClose();
            } else {
                m_engine.OnStartStop();
            }
            EXPECT_EQ(m_view.m_arrPlayerCalls, std::vector<QString>{"stop"}) << nRun;
            m_view.Tick(TIMER_COUNTDOWN);
            EXPECT_EQ(m_view.m_arrPlayerCalls.size(), 1u) << nRun;
        }
    }
}

TEST_F(CountdownEngine, SoundAlertWithoutRepetitionEndsByItself) {
    RunToAlert("00:00:01");
    m_view.Tick(TIMER_FLASH);
    EXPECT_FALSE(m_view.m_bNameVisible || m_view.m_bTimeVisible);
    m_view.Tick(TIMER_FLASH);
    EXPECT_TRUE(m_view.m_bNameVisible && m_view.m_bTimeVisible);
    m_view.Tick(TIMER_FLASH);

    m_view.m_arrEvents = {EC_COMPLETE};
    m_engine.OnPlayerEvent();
    ExpectIdle("00:00:01");
    EXPECT_EQ(m_view.m_arrPlayerCalls.back(), "stop");
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

TEST_F(CountdownEngine, SoundAlertWithRepetitionPlaysAgainUntilStopped) {
    RunToAlert("00:00:01", AlertSound, 1);
    for (long lEvent : {EC_COMPLETE, EC_USERABORT, EC_COMPLETE}) {
        m_view.m_arrPlayerCalls.clear();
        m_view.m_arrEvents = {lEvent};
        m_engine.OnPlayerEvent();
        EXPECT_EQ(m_view.m_arrPlayerCalls,
                  (std::vector<QString>{"stop", "open " + kSound, "play"}));
        EXPECT_EQ(m_view.RunningTimers(), std::set<int>{TIMER_FLASH});
        EXPECT_EQ((m_engine.IsRunning() ? 1 : 0), 1);
    }
    // Only the alert's start makes way for it: a dialog opened while it rings stays.
    EXPECT_EQ(m_view.m_nWaysMade, 1);
    m_engine.OnStartStop();
    ExpectIdle("00:00:01");
}

TEST_F(CountdownEngine, PlayerEventsAreDrainedAndOnlyEndsCount) {
    RunToAlert("00:00:01");
    m_view.m_arrEvents = {14, EC_COMPLETE, EC_COMPLETE};
    m_engine.OnPlayerEvent();
    EXPECT_TRUE(m_view.m_arrEvents.empty());
    ExpectIdle("00:00:01");
    // The second end found the engine idle: no new countdown was started.
    EXPECT_FALSE(m_view.IsTimerOn(TIMER_COUNTDOWN));
}

TEST_F(CountdownEngine, ASoundThatFailsAlertsByThePopupAsWellAndSaysSoOnce) {
    const struct {
        const char* what;
        bool bOpenAccepted;
        std::deque<long> arrEvents;
    } cases[] = {
        {"refused at once", false, {}},
        {"refused by a player that opens later", true, {EC_ERRORABORT}},
        {"broken off while playing", true, {14, EC_ERRORABORT}},
    };
    for (const auto& c : cases) {
        for (int nRepAlert : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << ", repeat " << nRepAlert);
            m_view.m_bOpenAccepted = c.bOpenAccepted;
            m_view.m_arrWarnings.clear();
            m_view.m_nSlideIns = m_view.m_nSlideOuts = 0;
            RunToAlert("00:00:01", AlertSound, nRepAlert);
            m_view.m_arrEvents = c.arrEvents;
            m_engine.OnPlayerEvent();
            m_engine.OnNotifyShown();
            EXPECT_EQ(m_view.m_nSlideIns, 1);
            const std::vector<std::pair<unsigned, QString>> arrSaid = {{106, kSound}};
            EXPECT_EQ(m_view.m_arrWarnings, arrSaid);

            // Nobody heard it, so its end does not end the alert, and a second failure is
            // neither said again nor slid in again.
            m_view.m_arrEvents = {EC_ERRORABORT, EC_COMPLETE};
            m_engine.OnPlayerEvent();
            m_view.Tick(TIMER_FLASH);
            EXPECT_TRUE(m_view.IsTimerOn(TIMER_FLASH));
            EXPECT_FALSE(m_view.m_bNameVisible);
            EXPECT_EQ(m_view.m_nSlideIns, 1);
            EXPECT_EQ(m_view.m_arrWarnings, arrSaid);

            // A click on the popup ends it as it ends a notification alert.
            m_engine.OnNotifyClicked();
            ExpectIdle("00:00:01");
            EXPECT_EQ(m_view.m_nSlideOuts, 1);
            m_engine.OnNotifyClicked();
            EXPECT_FALSE(m_engine.IsRunning());
        }
    }
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

TEST_F(CountdownEngine, TheSoundIsCheckedAtTheStartAndWhatWillNotBeHeardIsSaidOnce) {
    const struct {
        SoundCheck result;
        unsigned nSaid;  // 0: nothing to say
    } cases[] = {
        {SoundCheck::Playable, 0},
        {SoundCheck::FileUnplayable, 107},
        {SoundCheck::NoOutput, 108},
        {SoundCheck::Muted, 109},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "check " << static_cast<int>(c.result));
        m_view.m_arrChecked.clear();
        m_view.m_arrWarnings.clear();
        m_view.m_nSlideIns = 0;
        Idle("00:00:03");
        m_engine.OnStartStop();
        EXPECT_EQ(m_view.m_arrChecked, std::vector<QString>{kSound});
        m_engine.OnSoundChecked(c.result, kSound);
        m_engine.OnSoundChecked(c.result, kSound);
        std::vector<std::pair<unsigned, QString>> arrSaid;
        if (c.nSaid != 0) {
            arrSaid.emplace_back(c.nSaid, kSound);
        }
        EXPECT_EQ(m_view.m_arrWarnings, arrSaid);
        // The warning changes nothing of the countdown or of its alert: that is decided when
        // the alert comes, which asks again.
        while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
            m_view.Tick(TIMER_COUNTDOWN);
        }
        EXPECT_EQ(m_view.m_arrPlayerCalls.back(), "play");
        EXPECT_EQ(m_view.m_arrChecked, (std::vector<QString>{kSound, kSound}));
        EXPECT_EQ(m_view.m_nSlideIns, 0);
        m_engine.OnStartStop();
        ExpectIdle("00:00:03");
    }
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

// What the check at the alert finds, after what the one at the start found and told, for a
// sound the player plays: only an output that takes it nowhere brings the popup, and a message
// only when the start did not tell of it already. The sound goes on as it would.
TEST_F(CountdownEngine, TheAlertDecidesOnWhatItFindsAndTheStartOnlyWarns) {
    const struct {
        const char* what;
        SoundCheck atStart;
        SoundCheck atAlert;
        bool bPopup;
        std::vector<unsigned> arrSaid;  // at the start, then at the alert
    } cases[] = {
        {"muted at the start, unmuted since",
         SoundCheck::Muted,
         SoundCheck::Playable,
         false,
         {109}},
        {"no output at the start, an answer too late",
         SoundCheck::NoOutput,
         SoundCheck::Playable,
         false,
         {108}},
        {"muted at both", SoundCheck::Muted, SoundCheck::Muted, true, {109}},
        {"muted only at the alert", SoundCheck::Playable, SoundCheck::Muted, true, {106}},
        {"no output only at the alert", SoundCheck::Playable, SoundCheck::NoOutput, true, {106}},
        {"muted at the start, no output at the alert",
         SoundCheck::Muted,
         SoundCheck::NoOutput,
         true,
         {109}},
        {"a file the player plays all the same",
         SoundCheck::Playable,
         SoundCheck::FileUnplayable,
         false,
         {}},
    };
    for (const auto& c : cases) {
        for (int nRepAlert : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << ", repeat " << nRepAlert);
            m_view.m_arrWarnings.clear();
            m_view.m_nSlideIns = m_view.m_nSlideOuts = 0;
            Idle("00:00:02", AlertSound, nRepAlert);
            m_engine.OnStartStop();
            m_engine.OnSoundChecked(c.atStart, kSound);
            while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
                m_view.Tick(TIMER_COUNTDOWN);
            }
            m_engine.OnSoundChecked(c.atAlert, kSound);
            m_engine.OnNotifyShown();
            EXPECT_EQ(m_view.m_nSlideIns, c.bPopup ? 1 : 0);
            std::vector<unsigned> arrSaid;
            for (const auto& [nId, strFile] : m_view.m_arrWarnings) {
                arrSaid.push_back(nId);
                EXPECT_EQ(strFile, kSound);
            }
            EXPECT_EQ(arrSaid, c.arrSaid);

            // Each end of the sound: played again with repetition; without, the alert ends,
            // unless the popup has to tell it, which it does until it is clicked.
            for (int nEnd = 0; nEnd < 3; ++nEnd) {
                m_view.m_arrPlayerCalls.clear();
                m_view.m_arrEvents = {EC_COMPLETE};
                m_engine.OnPlayerEvent();
                if (nRepAlert == 1) {
                    EXPECT_EQ(m_view.m_arrPlayerCalls,
                              (std::vector<QString>{"stop", "open " + kSound, "play"}));
                }
                if (nRepAlert == 1 || c.bPopup) {
                    m_view.Tick(TIMER_FLASH);
                    EXPECT_TRUE(m_engine.IsRunning());
                    EXPECT_TRUE(m_view.IsTimerOn(TIMER_FLASH));
                }
            }
            if (nRepAlert == 0 && !c.bPopup) {
                ExpectIdle("00:00:02");
                continue;
            }
            if (c.bPopup) {
                m_engine.OnNotifyClicked();
                EXPECT_EQ(m_view.m_nSlideOuts, 1);
            } else {
                // No popup to click: a click that reaches the window late changes nothing.
                m_engine.OnNotifyClicked();
                EXPECT_TRUE(m_engine.IsRunning());
                m_engine.OnStartStop();
            }
            ExpectIdle("00:00:02");
            EXPECT_EQ(arrSaid.size(), m_view.m_arrWarnings.size());
        }
    }
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

TEST_F(CountdownEngine, ASoundCheckThatAnswersLateOrForNoSoundIsKeptInItsPlace) {
    // An answer after the countdown was stopped is dropped.
    Idle("00:00:05");
    m_engine.OnStartStop();
    m_engine.OnStartStop();
    m_engine.OnSoundChecked(SoundCheck::NoOutput, kSound);
    EXPECT_TRUE(m_view.m_arrWarnings.empty());
    // Each run is told afresh.
    for (int nRun = 1; nRun <= 2; ++nRun) {
        m_engine.OnStartStop();
        m_engine.OnSoundChecked(SoundCheck::NoOutput, kSound);
        EXPECT_EQ(m_view.m_arrWarnings.size(), static_cast<size_t>(nRun));
        m_engine.OnStartStop();
    }
    // An answer that comes only once the alert plays brings the popup then.
    m_view.m_nSlideIns = 0;
    RunToAlert("00:00:01");
    EXPECT_EQ(m_view.m_nSlideIns, 0);
    m_engine.OnSoundChecked(SoundCheck::NoOutput, kSound);
    EXPECT_EQ(m_view.m_nSlideIns, 1);
    EXPECT_EQ(m_view.m_arrWarnings.size(), 3u);
    m_engine.OnNotifyShown();
    m_engine.OnStartStop();
    ExpectIdle("00:00:01");
    // A notification alert has no sound to check.
    m_view.m_arrChecked.clear();
    Idle("00:00:05", AlertNotify);
    m_engine.OnStartStop();
    m_engine.OnSoundChecked(SoundCheck::NoOutput, kSound);
    EXPECT_TRUE(m_view.m_arrChecked.empty());
    EXPECT_EQ(m_view.m_arrWarnings.size(), 3u);
}

TEST_F(CountdownEngine, LateEndOfSoundIsIgnoredWhenIdle) {
    for (int nRepAlert : {0, 1}) {
        RunToAlert("00:00:01", AlertSound, nRepAlert);
        m_engine.OnStartStop();
        m_view.m_arrPlayerCalls.clear();
        m_view.m_arrEvents = {EC_COMPLETE};
        m_engine.OnPlayerEvent();
        ExpectIdle("00:00:01");
        EXPECT_TRUE(m_view.m_arrPlayerCalls.empty());
    }
}

// The window comes back for each sound it alerts with, a repetition too; a popup alert plays no
// sound and leaves the window where the slide puts it.
TEST_F(CountdownEngine, EachAlertSoundThatStartsCallsTheWindowBack) {
    RunToAlert("00:00:01", AlertSound, 1);
    EXPECT_EQ(m_view.m_nWaysMade, 1);
    EXPECT_EQ(m_view.m_nSoundStarts, 1);
    m_view.m_arrEvents.push_back(EC_COMPLETE);
    m_engine.OnPlayerEvent();
    EXPECT_EQ(m_view.m_nSoundStarts, 2);
    EXPECT_EQ(m_view.m_nWaysMade, 1);
    m_engine.OnStartStop();

    RunToAlert("00:00:01", AlertNotify);
    EXPECT_EQ(m_view.m_nWaysMade, 2);
    EXPECT_EQ(m_view.m_nSoundStarts, 2);
}

TEST_F(CountdownEngine, NotificationAlertSlidesInOnceAndOutOnClick) {
    RunToAlert("00:00:01", AlertNotify);
    EXPECT_EQ(m_view.m_nSlideIns, 1);
    EXPECT_TRUE(m_engine.IsSlidingIn());
    EXPECT_TRUE(m_view.IsTimerOn(TIMER_FLASH));
    EXPECT_TRUE(m_view.m_arrPlayerCalls.empty());
    EXPECT_EQ(m_engine.PaintAngle(), 360.0f);

    m_engine.OnNotifyShown();
    EXPECT_FALSE(m_engine.IsSlidingIn());

    m_view.Tick(TIMER_FLASH);
    m_engine.OnNotifyClicked();
    EXPECT_EQ(m_view.m_nSlideOuts, 1);
    ExpectIdle("00:00:01");

    // A click that arrives after the alert ended starts nothing.
    m_engine.OnNotifyClicked();
    EXPECT_EQ(m_view.m_nSlideOuts, 1);
    ExpectIdle("00:00:01");
}

TEST_F(CountdownEngine, NotificationAlertStopsOnStartStop) {
    RunToAlert("00:00:01", AlertNotify);
    m_engine.OnStartStop();
    EXPECT_EQ(m_view.m_nSlideOuts, 1);
    ExpectIdle("00:00:01");
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

TEST_F(CountdownEngine, UnknownAlertTypeAlertsBySoundAndIsKept) {
    RunToAlert("00:00:01", 7);
    EXPECT_EQ(m_view.m_arrPlayerCalls, (std::vector<QString>{"open " + kSound, "play"}));
    m_view.m_arrEvents = {EC_COMPLETE};
    m_engine.OnPlayerEvent();
    ExpectIdle("00:00:01");
    EXPECT_EQ(m_engine.Settings().m_nAlertType, 7);
    EXPECT_EQ(m_view.m_nSlideIns, 0);
}

TEST_F(CountdownEngine, UncountableDurationCountsTheDefaultMinute) {
    for (const char* duration :
         {"", "00:00:00", "0:0:0", "24:00:00", "99:99:99", "1:2:3:4", "001:2:3", "xx"}) {
        SCOPED_TRACE(duration);
        Idle(duration);
        ExpectIdle("00:01:00");
        m_view.Store(duration);
        m_engine.OnStartStop();
        EXPECT_EQ(m_engine.RemainMs(), 60000u);
        EXPECT_EQ(m_view.m_strTimeLabel, "00:01:00");
        EXPECT_TRUE(std::isfinite(m_engine.DegPerMs()));
        EXPECT_TRUE(std::isfinite(m_engine.PaintAngle()));
        m_engine.OnStartStop();
    }
}

// Durations typed into the settings file by hand count as they read, and reach the labels, the
// count and the settings in the one form the program writes.
TEST_F(CountdownEngine, HandWrittenDurationCountsAsItReads) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"1:30:00", "01:30:00"}, {" 0:05:00", "00:05:00"},  {"1:2:3", "01:02:03"},
                 {"0:0:1", "00:00:01"},   {"23:59:59 ", "23:59:59"}, {"9:05:7", "09:05:07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Idle(c.stored);
        ExpectIdle(c.shown);
        EXPECT_EQ(m_engine.Settings().m_strLastTimer, c.shown);
        m_view.Store(c.stored);
        m_engine.OnStartStop();
        int nHour = 0, nMinute = 0, nSecond = 0;
        ParseTimeText(QString::fromLatin1(c.shown), nHour, nMinute, nSecond);
        EXPECT_EQ(m_engine.RemainMs(),
                  static_cast<std::uint32_t>(((nHour * 60 + nMinute) * 60 + nSecond) * 1000));
        EXPECT_EQ(m_view.m_strTimeLabel, c.shown);
        m_engine.OnStartStop();
    }
}

TEST_F(CountdownEngine, NewCountdownStartsOnlyWhenIdle) {
    Idle("00:01:00");
    m_engine.ApplyNewCountdown(QStringLiteral("午休"), 1, 2, 3);
    EXPECT_EQ(m_engine.Settings().m_strAlertName, "午休");
    EXPECT_EQ(m_engine.Settings().m_strLastTimer, "01:02:03");
    EXPECT_EQ(m_engine.RemainMs(), 3723000u);
    EXPECT_EQ(m_view.m_strNameLabel, "午休");
    m_view.Tick(TIMER_COUNTDOWN);

    m_engine.ApplyNewCountdown(QStringLiteral("另一个"), 0, 0, 5);
    EXPECT_EQ(m_engine.Settings().m_strAlertName, "午休");
    EXPECT_EQ(m_engine.RemainMs(), 3722000u);
}

TEST_F(CountdownEngine, AnAppliedCountdownBecomesTheMostRecentOne) {
    Idle("00:01:00");
    m_engine.ApplyNewCountdown(QStringLiteral("Tea"), 0, 3, 0);
    m_engine.OnStartStop();
    m_engine.ApplyNewCountdown(QStringLiteral("午休"), 0, 20, 0);
    m_engine.OnStartStop();
    m_engine.ApplyNewCountdown(QStringLiteral("Tea"), 0, 3, 0);
    EXPECT_EQ(m_engine.Settings().m_recent.Entries(),
              (QList<RecentCountdown>{{QStringLiteral("Tea"), QStringLiteral("00:03:00")},
                                      {QStringLiteral("午休"), QStringLiteral("00:20:00")}}));
    // One that is not applied, while a countdown runs, is not recorded.
    m_engine.ApplyNewCountdown(QStringLiteral("另一个"), 0, 0, 5);
    EXPECT_EQ(m_engine.Settings().m_recent.Entries().size(), 2);
    // Starting the stored countdown again applies nothing new.
    m_engine.OnStartStop();
    m_engine.OnStartStop();
    EXPECT_EQ(m_engine.Settings().m_recent.Entries().size(), 2);
}

TEST_F(CountdownEngine, CloseStopsWhatRuns) {
    Idle("00:01:00");
    m_engine.OnStartStop();
    m_engine.StopForClose();
    EXPECT_TRUE(m_view.RunningTimers().empty());

    RunToAlert("00:00:01");
    m_engine.StopForClose();
    EXPECT_FALSE(m_view.m_bPlaying);
    EXPECT_FALSE(m_view.IsTimerOn(TIMER_FLASH));

    RunToAlert("00:00:01", AlertNotify);
    m_engine.StopForClose();
    EXPECT_FALSE(m_engine.IsSlidingIn());
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

// The time label in seconds.
int ShownSeconds(const CEngineProbe& engine) {
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(engine.m_strTimeLabel, nHour, nMinute, nSecond);
    return (nHour * 60 + nMinute) * 60 + nSecond;
}

// The usual schedule puts 00:00:00 and the alert at the countdown's length, so the time shown
// is the time left until the alert, rounded up to the second.
std::int64_t MsUntilAlert(const CFakeBootClock& clock, std::int64_t nStartMs, int nSeconds) {
    return nStartMs + nSeconds * 1000LL - clock.NowMs();
}

void ExpectAlertStarted(const CEngineProbe& engine) {
    EXPECT_EQ(engine.m_strTimeLabel, "00:00:00");
    ASSERT_FALSE(engine.m_arrAngles.empty());
    EXPECT_EQ(engine.m_arrAngles.back(), 0.0f);
    EXPECT_FALSE(engine.IsTimerOn(TIMER_COUNTDOWN));
    EXPECT_TRUE(engine.IsTimerOn(TIMER_FLASH));
    EXPECT_EQ(engine.m_arrPlayerCalls, (std::vector<QString>{"open " + kSound, "play"}));
    EXPECT_EQ(engine.m_nWaysMade, 1);
}

// A countdown of N seconds shows N at its start and one second less at each tick, rings at
// exactly N seconds, and its ring stands for the time the label shows at every repaint, on a
// tick or between two; the status and the tip tell the same time left and the same end. A pause
// anywhere in it leaves N seconds counted.
TEST_F(CountdownEngine, ACountdownOfNSecondsShowsEachSecondOnceAndRingsAtN) {
    const QDateTime wallStart(QDate(2026, 12, 16), QTime(14, 30, 0));
    const std::int64_t nWallZeroMs = m_clock.NowMs();
    m_engine.SetWallClock([&] { return wallStart.addMSecs(m_clock.NowMs() - nWallZeroMs); });
    constexpr std::int64_t kPauseMs = 86'400'000;
    for (const int nSeconds : {1, 2, 5, 60, 3601}) {
        for (const bool bPause : {false, true}) {
            SCOPED_TRACE(testing::Message() << nSeconds << " s" << (bPause ? ", paused" : ""));
            Idle(FormatTimeText(nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60)
                     .toLatin1()
                     .constData());
            m_view.m_arrPrepared.clear();
            m_view.m_arrPlayerCalls.clear();
            m_view.m_nWaysMade = 0;
            const std::int64_t nStartMs = m_clock.NowMs();
            const QDateTime expectedEnd =
                wallStart.addMSecs(nStartMs - nWallZeroMs + nSeconds * 1000LL);
            m_engine.OnStartStop();
            // The pause falls within the middle second, a little after its tick.
            const int nPauseAt = nSeconds / 2;
            std::int64_t nPausedMs = 0;
            for (int k = 0; k < nSeconds; ++k) {
                const int nLeft = nSeconds - k;
                const double fAngle = 360.0 * nLeft / nSeconds;
                auto expectShown = [&](const char* when) {
                    SCOPED_TRACE(testing::Message() << when << " of second " << k);
                    ASSERT_EQ(ShownSeconds(m_view), nLeft);
                    EXPECT_NEAR(m_view.m_arrAngles.back(), fAngle, 1e-3);
                    EXPECT_NEAR(m_engine.PaintAngle(), fAngle, 1e-3);
                    EXPECT_EQ(m_engine.Status().nRemainSeconds, nLeft);
                    // The sound is got ready in the last second, not before.
                    EXPECT_EQ(!m_view.m_arrPrepared.empty(), nLeft == 1);
                    EXPECT_FALSE(m_view.m_bPlaying);
                    ASSERT_TRUE(m_view.IsTimerOn(TIMER_COUNTDOWN) || m_engine.IsPaused());
                };
                expectShown("start");
                if (!m_engine.IsPaused()) {
                    EXPECT_EQ(m_engine.Status().endTime, expectedEnd.addMSecs(nPausedMs));
                    EXPECT_EQ(m_view.m_strTimeTip,
                              LoadText(TextId::EndsAt)
                                  .arg(TimeOfDayText(expectedEnd.addMSecs(nPausedMs).time())));
                }
                // Half a second on, before the next tick, a repaint finds the same.
                m_clock.Advance(300);
                if (bPause && k == nPauseAt) {
                    m_engine.Pause();
                    m_clock.Advance(kPauseMs);
                    nPausedMs = kPauseMs;
                    expectShown("paused");
                    m_engine.Resume();
                    // What a pause in the last second lets go is got ready again.
                    m_view.m_arrPlayerCalls.clear();
                }
                m_clock.Advance(200);
                expectShown("half");
                m_clock.Advance(500);
                m_view.Fire(TIMER_COUNTDOWN);
            }
            // The tick at N seconds, and not one later, alerts.
            EXPECT_EQ(m_clock.NowMs() - nStartMs - nPausedMs, nSeconds * 1000LL);
            ExpectAlertStarted(m_view);
            EXPECT_EQ(m_engine.PaintAngle(), 0.0f);
            EXPECT_EQ(m_engine.AlertBeganAt(), expectedEnd.addMSecs(nPausedMs));
            m_engine.OnStartStop();
        }
    }
}

TEST_F(CountdownEngine, TicksThatComeAFewMillisecondsLateKeepTheUsualSchedule) {
    Idle("00:01:00");
    m_engine.OnStartStop();
    const std::int64_t nStartMs = m_clock.NowMs();
    const int arrLateMs[] = {0, 1, 3, 7, 15, 40, 120};
    for (int k = 1; k < 60; ++k) {
        m_clock.m_nNowMs = nStartMs + 1000LL * k + arrLateMs[k % std::size(arrLateMs)];
        m_view.m_arrAngles.clear();
        m_view.Fire(TIMER_COUNTDOWN);
        const int nShown = 60 - k;
        EXPECT_EQ(m_view.m_strTimeLabel, FormatTimeText(0, nShown / 60, nShown % 60)) << k;
        ASSERT_EQ(m_view.m_arrAngles.size(), 1u);
        EXPECT_NEAR(m_view.m_arrAngles[0], 360.0 * nShown / 60, 1e-3) << k;
        EXPECT_NEAR(m_engine.PaintAngle(), 360.0 * nShown / 60, 1e-3) << k;
        EXPECT_TRUE(m_view.m_arrPlayerCalls.empty()) << k;
    }
    m_clock.m_nNowMs = nStartMs + 60'000 + 40;
    m_view.Fire(TIMER_COUNTDOWN);
    ExpectAlertStarted(m_view);
}

TEST_F(CountdownEngine, SuspendMidCountdownShowsTheTrueTimeOnTheNextTick) {
    Idle("00:20:00");
    m_engine.OnStartStop();
    const std::int64_t nStartMs = m_clock.NowMs();
    for (int k = 1; k <= 300; ++k) {
        m_view.Tick(TIMER_COUNTDOWN);
    }
    EXPECT_EQ(m_view.m_strTimeLabel, "00:15:00");

    // Qt's timer does not count the sleep, so its next tick comes a whole interval after the
    // last one in waking time, at an odd place in the second.
    m_clock.Advance(10 * 60 * 1000 + 437);
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeLabel, "00:04:59");
    EXPECT_NEAR(m_view.m_arrAngles.back(), 360.0 * 299 / 1200, 1e-3);
    const std::int64_t nDriftMs =
        ShownSeconds(m_view) * 1000LL - MsUntilAlert(m_clock, nStartMs, 20 * 60);
    RecordProperty("drift_ms", static_cast<int>(nDriftMs));
    EXPECT_GE(nDriftMs, 0);
    EXPECT_LT(nDriftMs, 1000);

    // From there each tick shows one second less, back on the seconds of the deadline, and the
    // alert comes on time.
    int nLastShown = ShownSeconds(m_view);
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(ShownSeconds(m_view), --nLastShown);
    const std::int64_t nDriftAfterMs =
        ShownSeconds(m_view) * 1000LL - MsUntilAlert(m_clock, nStartMs, 20 * 60);
    RecordProperty("drift_after_next_tick_ms", static_cast<int>(nDriftAfterMs));
    EXPECT_EQ(nDriftAfterMs, 0);
    while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
        m_view.Tick(TIMER_COUNTDOWN);
        if (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
            EXPECT_EQ(ShownSeconds(m_view), --nLastShown);
        }
    }
    EXPECT_EQ(nLastShown, 1);
    EXPECT_EQ(MsUntilAlert(m_clock, nStartMs, 20 * 60), 0);
    EXPECT_EQ(m_view.IntervalMs(TIMER_COUNTDOWN), kCountdownIntervalMs);
    ExpectAlertStarted(m_view);
}

TEST_F(CountdownEngine, StallSkipsToTheTrueSecondAndNeverShowsAnEarlierOne) {
    Idle("00:00:10");
    m_engine.OnStartStop();
    const std::int64_t nStartMs = m_clock.NowMs();
    std::vector<int> arrShown;
    for (int k = 1; k <= 3; ++k) {
        m_view.Tick(TIMER_COUNTDOWN);
        arrShown.push_back(ShownSeconds(m_view));
    }
    // The busy thread lets the ticks of seconds 4 to 6 go by; Qt delivers one when it is free
    // and goes on a whole interval after it.
    m_clock.m_nNowMs = nStartMs + 6'250;
    m_view.Fire(TIMER_COUNTDOWN);
    arrShown.push_back(ShownSeconds(m_view));
    EXPECT_EQ(ShownSeconds(m_view) * 1000LL - MsUntilAlert(m_clock, nStartMs, 10), 250);
    // A second tick in the same second shows that second again, not one already gone by.
    m_clock.Advance(300);
    m_view.Fire(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeLabel, "00:00:04");
    for (int j = 1; m_view.IsTimerOn(TIMER_COUNTDOWN); ++j) {
        m_clock.m_nNowMs = nStartMs + 6'250 + 1000LL * j;
        m_view.Fire(TIMER_COUNTDOWN);
        if (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
            arrShown.push_back(ShownSeconds(m_view));
        }
    }
    EXPECT_EQ(arrShown, (std::vector<int>{9, 8, 7, 4, 3, 2, 1}));
    EXPECT_EQ(m_clock.NowMs() - nStartMs, 10'250);
    ExpectAlertStarted(m_view);
}

TEST_F(CountdownEngine, SuspendPastTheAlertTimeAlertsOnTheNextTick) {
    Idle("00:00:30");
    m_engine.OnStartStop();
    for (int k = 1; k <= 10; ++k) {
        m_view.Tick(TIMER_COUNTDOWN);
    }
    EXPECT_EQ(m_view.m_strTimeLabel, "00:00:20");
    m_clock.Advance(5 * 60 * 1000);
    m_view.Tick(TIMER_COUNTDOWN);
    ExpectAlertStarted(m_view);
    EXPECT_EQ(m_engine.RemainMs(), 0u);
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

TEST_F(CountdownEngine, StallInTheLastSecondsAlertsOnceOnTheNextTick) {
    // Before 00:00:01 was shown, and while it was.
    for (int nTicksBefore : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "ticks before the stall " << nTicksBefore);
        Idle("00:00:03");
        m_view.m_arrPlayerCalls.clear();
        m_view.m_nWaysMade = 0;
        m_engine.OnStartStop();
        const std::int64_t nStartMs = m_clock.NowMs();
        for (int k = 1; k <= nTicksBefore; ++k) {
            m_view.Tick(TIMER_COUNTDOWN);
        }
        EXPECT_EQ(ShownSeconds(m_view), 3 - nTicksBefore);
        m_clock.m_nNowMs = nStartMs + 3'700 + 1000LL * (nTicksBefore - 1);
        m_view.Fire(TIMER_COUNTDOWN);
        ExpectAlertStarted(m_view);
        m_view.Tick(TIMER_COUNTDOWN);
        EXPECT_EQ(m_view.m_nWaysMade, 1);
        m_engine.OnStartStop();
        ExpectIdle("00:00:03");
    }
}

// A pause of any length, a day with a suspend in it as well, moves the alert by exactly that
// long: the countdown goes on with the time it had left, from the point in its second it stood.
TEST_F(CountdownEngine, APausedCountdownStandsStillAndGoesOnWithWhatItHadLeft) {
    Idle("00:00:03");
    const std::int64_t nStartMs = m_clock.NowMs();
    m_engine.OnStartStop();
    m_view.Tick(TIMER_COUNTDOWN);
    m_clock.Advance(400);
    m_engine.Pause();
    EXPECT_TRUE(m_engine.IsPaused());
    EXPECT_TRUE(m_view.m_bTimeGreyed);
    EXPECT_FALSE(m_view.IsTimerOn(TIMER_COUNTDOWN));
    EXPECT_EQ(m_view.m_strLook, "running");
    const QString strShown = m_view.m_strTimeLabel;
    const float fAngle = m_engine.PaintAngle();
    m_clock.Advance(86'400'000);
    m_view.Fire(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeLabel, strShown);
    EXPECT_EQ(m_engine.PaintAngle(), fAngle);
    m_engine.Resume();
    EXPECT_FALSE(m_engine.IsPaused());
    EXPECT_FALSE(m_view.m_bTimeGreyed);
    ASSERT_TRUE(m_view.IsTimerOn(TIMER_COUNTDOWN));
    EXPECT_EQ(m_view.IntervalMs(TIMER_COUNTDOWN), 600);
    std::vector<QString> arrShown;
    while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
        m_view.Tick(TIMER_COUNTDOWN);
        arrShown.push_back(m_view.m_strTimeLabel);
    }
    EXPECT_EQ(arrShown, (std::vector<QString>{"00:00:01", "00:00:00"}));
    EXPECT_EQ(m_clock.NowMs() - nStartMs, 3000 + 86'400'000);
    EXPECT_TRUE(m_view.IsTimerOn(TIMER_FLASH));
    EXPECT_EQ(m_view.m_arrPlayerCalls, (std::vector<QString>{"open " + kSound, "play"}));
    EXPECT_TRUE(m_view.m_arrErrors.empty());
}

TEST_F(CountdownEngine, APauseInTheLastSecondLetsTheSoundGoAndAStopWhilePausedGoesIdle) {
    Idle("00:00:02");
    m_engine.OnStartStop();
    m_view.Tick(TIMER_COUNTDOWN);
    ASSERT_EQ(m_view.m_arrPrepared, std::vector<QString>{kSound});
    const float fCounting = m_engine.PaintAngle();
    m_engine.Pause();
    // The ring stays as it was, not full as when idle, and the sound got ready is let go.
    EXPECT_EQ(m_engine.PaintAngle(), fCounting);
    EXPECT_EQ(m_view.m_arrPlayerCalls, std::vector<QString>{"stop"});
    m_engine.Resume();
    EXPECT_EQ(m_view.m_arrPrepared, (std::vector<QString>{kSound, kSound}));
    m_engine.Pause();
    m_engine.OnStartStop();
    ExpectIdle("00:00:02");
    EXPECT_FALSE(m_engine.IsPaused());
    EXPECT_FALSE(m_view.m_bTimeGreyed);
}

// The wall clock may be set while a countdown runs; the end the tip tells follows it, while the
// countdown itself keeps to the boot clock.
TEST_F(CountdownEngine, WhileCountingTheTimesTipSaysWhenItEnds) {
    // The wall clock runs with the boot clock, from 14:30:00, until it is set.
    const QDateTime start(QDate(2026, 12, 16), QTime(14, 30, 0));
    const std::int64_t nStartMs = m_clock.NowMs();
    std::int64_t nSetMs = 0;
    m_engine.SetWallClock([&] { return start.addMSecs(m_clock.NowMs() - nStartMs + nSetMs); });
    auto endsAt = [](int nHour, int nMinute, int nSecond) {
        return TimeOfDayText(QTime(nHour, nMinute, nSecond)) + " 结束";
    };
    Idle("00:00:10");
    EXPECT_TRUE(m_view.m_strTimeTip.isEmpty());
    m_engine.OnStartStop();
    EXPECT_EQ(m_view.m_strTimeTip, endsAt(14, 30, 10));
    m_view.Tick(TIMER_COUNTDOWN);
    nSetMs = 3'600'000;  // the clock is set an hour on
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeTip, endsAt(15, 30, 10));
    // A step of less than half a second, as a time service makes, or a late tick leaves the
    // shown second as it was; a greater one moves it.
    nSetMs -= 300;
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeTip, endsAt(15, 30, 10));
    nSetMs -= 1000;
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeTip, endsAt(15, 30, 8));
    nSetMs += 1300;
    m_view.Tick(TIMER_COUNTDOWN);
    m_engine.Pause();
    EXPECT_TRUE(m_view.m_strTimeTip.isEmpty());
    m_clock.Advance(60'000);
    m_engine.Resume();
    EXPECT_EQ(m_view.m_strTimeTip, endsAt(15, 31, 10));
    while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
        m_view.Tick(TIMER_COUNTDOWN);
    }
    EXPECT_TRUE(m_view.m_strTimeTip.isEmpty()) << "alerting";
    m_engine.OnStartStop();
    EXPECT_TRUE(m_view.m_strTimeTip.isEmpty()) << "idle";
}

// Snooze ends the alert of either kind and counts the same countdown down again for five
// minutes, without touching the duration the user set.
TEST_F(CountdownEngine, SnoozeEndsTheAlertAndCountsFiveMinutesMoreUnderTheSameName) {
    for (int nAlertType : {int{AlertSound}, int{AlertNotify}}) {
        SCOPED_TRACE(testing::Message() << "type " << nAlertType);
        RunToAlert("00:00:03", nAlertType, 1);
        const std::int64_t nSnoozedMs = m_clock.NowMs();
        const int nSlideOuts = m_view.m_nSlideOuts;
        m_engine.Snooze();
        EXPECT_FALSE(m_view.m_bPlaying);
        EXPECT_FALSE(m_view.IsTimerOn(TIMER_FLASH));
        EXPECT_TRUE(m_view.m_bNameVisible && m_view.m_bTimeVisible);
        EXPECT_EQ(m_view.m_nSlideOuts, nSlideOuts + (nAlertType == AlertNotify ? 1 : 0));
        EXPECT_TRUE(m_view.IsTimerOn(TIMER_COUNTDOWN));
        EXPECT_EQ(m_view.m_strNameLabel, "秒杀了");
        EXPECT_EQ(m_view.m_strTimeLabel, "00:05:00");
        EXPECT_EQ(m_engine.Settings().m_strLastTimer, "00:00:03");
        while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
            m_view.Tick(TIMER_COUNTDOWN);
        }
        EXPECT_EQ(m_clock.NowMs() - nSnoozedMs, 300'000);
        EXPECT_TRUE(m_view.IsTimerOn(TIMER_FLASH)) << "it alerts again";
        m_engine.OnStartStop();
        ExpectIdle("00:00:03");
        // Nothing to snooze when nothing alerts.
        m_engine.Snooze();
        ExpectIdle("00:00:03");
    }
}

// The status a panel shows agrees with the window at every step: the time is the one the label
// shows, and the end time is there only while the countdown runs toward it.
TEST_F(CountdownEngine, TheStatusSaysWhatTheWindowShows) {
    const QDateTime start(QDate(2026, 12, 16), QTime(14, 30, 0));
    const std::int64_t nStartMs = m_clock.NowMs();
    m_engine.SetWallClock([&] { return start.addMSecs(m_clock.NowMs() - nStartMs); });
    auto expect = [&](CountdownStatus::State state, const QString& strTime,
                      std::optional<QTime> end, const QString& strName) {
        const CountdownStatus status = m_engine.Status();
        EXPECT_EQ(status.state, state);
        EXPECT_EQ(FormatTimeText(status.nRemainSeconds / 3600, status.nRemainSeconds / 60 % 60,
                                 status.nRemainSeconds % 60),
                  strTime);
        EXPECT_EQ(status.endTime.has_value(), end.has_value());
        if (end && status.endTime) {
            EXPECT_EQ(status.endTime->time(), *end);
        }
        EXPECT_EQ(status.strName, strName);
    };
    using State = CountdownStatus::State;
    Idle("00:00:03");
    expect(State::Idle, "00:00:00", std::nullopt, "");
    m_engine.OnStartStop();
    expect(State::Running, m_view.m_strTimeLabel, QTime(14, 30, 3), "秒杀了");
    m_view.Tick(TIMER_COUNTDOWN);
    EXPECT_EQ(m_view.m_strTimeLabel, "00:00:02");
    expect(State::Running, "00:00:02", QTime(14, 30, 3), "秒杀了");
    m_clock.Advance(400);
    m_engine.Pause();
    m_clock.Advance(86'400'000);
    expect(State::Paused, "00:00:02", std::nullopt, "秒杀了");
    m_engine.Resume();
    expect(State::Running, "00:00:02", QTime(14, 30, 3).addSecs(86'400), "秒杀了");
    while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
        m_view.Tick(TIMER_COUNTDOWN);
    }
    expect(State::Alerting, "00:00:00", std::nullopt, "秒杀了");
    m_engine.OnStartStop();
    expect(State::Idle, "00:00:00", std::nullopt, "");
}

// The popup tells when the time was up: the wall clock's time at the alert's first moment,
// which neither a pause before it nor a repeated sound after it moves, and which a snooze's
// alert takes anew.
TEST_F(CountdownEngine, TheAlertsBeginningIsKeptOnTheWallClock) {
    const QDateTime start(QDate(2026, 12, 16), QTime(14, 30, 0));
    const std::int64_t nStartMs = m_clock.NowMs();
    m_engine.SetWallClock([&] { return start.addMSecs(m_clock.NowMs() - nStartMs); });
    m_engine.SetSnoozeSeconds(20);
    EXPECT_FALSE(m_engine.AlertBeganAt().isValid());
    for (int nAlertType : {int{AlertSound}, int{AlertNotify}}) {
        SCOPED_TRACE(testing::Message() << "type " << nAlertType);
        const std::int64_t nRunMs = m_clock.NowMs() - nStartMs;
        Idle("00:00:10", nAlertType, 1);
        m_engine.OnStartStop();
        for (int k = 0; k < 4; ++k) {
            m_view.Tick(TIMER_COUNTDOWN);
        }
        m_engine.Pause();
        m_clock.Advance(60'000);
        m_engine.Resume();
        while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
            m_view.Tick(TIMER_COUNTDOWN);
        }
        // Ten seconds of ticks and the minute's pause.
        const QDateTime expected = start.addMSecs(nRunMs + 70'000);
        EXPECT_EQ(m_engine.AlertBeganAt(), expected);
        m_clock.Advance(3'000);
        m_view.m_arrEvents = {EC_COMPLETE};
        m_engine.OnPlayerEvent();
        m_view.Tick(TIMER_FLASH);
        EXPECT_TRUE(m_view.IsTimerOn(TIMER_FLASH));
        EXPECT_EQ(m_engine.AlertBeganAt(), expected) << "the alert goes on";

        m_engine.Snooze();
        const std::int64_t nSnoozedMs = m_clock.NowMs() - nStartMs;
        EXPECT_EQ(m_engine.AlertBeganAt(), expected) << "kept until the next alert";
        while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
            m_view.Tick(TIMER_COUNTDOWN);
        }
        EXPECT_EQ(m_engine.AlertBeganAt(), start.addMSecs(nSnoozedMs + 20'000));
        m_engine.OnStartStop();
    }
}

// The popup's snooze link snoozes only the alert the popup is up for, as its other click stops
// only that one.
TEST_F(CountdownEngine, ThePopupsSnoozeLinkSnoozesOnlyAnAlertWithThePopup) {
    m_engine.SetSnoozeSeconds(20);
    const struct {
        const char* what;
        int nAlertType;
        bool bOpenAccepted;
        bool bSnoozes;
    } cases[] = {
        {"notification", AlertNotify, true, true},
        {"sound that could not play", AlertSound, false, true},
        {"sound that plays", AlertSound, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_view.m_bOpenAccepted = c.bOpenAccepted;
        RunToAlert("00:00:03", c.nAlertType);
        m_engine.OnNotifySnoozeClicked();
        EXPECT_EQ(m_view.IsTimerOn(TIMER_COUNTDOWN), c.bSnoozes);
        EXPECT_EQ(m_view.IsTimerOn(TIMER_FLASH), !c.bSnoozes);
        if (c.bSnoozes) {
            EXPECT_EQ(m_view.m_strTimeLabel, "00:00:20");
            EXPECT_EQ(m_engine.Settings().m_strLastTimer, "00:00:03");
            // A second click, come after its alert ended, leaves the snooze counting as it was.
            m_view.Tick(TIMER_COUNTDOWN);
            m_engine.OnNotifySnoozeClicked();
            EXPECT_EQ(m_view.m_strTimeLabel, "00:00:19");
            EXPECT_TRUE(m_view.IsTimerOn(TIMER_COUNTDOWN));
            m_view.Tick(TIMER_COUNTDOWN);
            EXPECT_EQ(m_view.m_strTimeLabel, "00:00:18");
            m_engine.OnStartStop();
        } else {
            m_engine.OnStartStop();
        }
        ExpectIdle("00:00:03");
        m_engine.OnNotifySnoozeClicked();
        ExpectIdle("00:00:03");
    }
}

TEST_F(CountdownEngine, PauseAndResumeDoNothingWhenNothingCounts) {
    Idle("00:00:01");
    m_engine.Resume();
    m_engine.Pause();
    EXPECT_FALSE(m_engine.IsPaused());
    ExpectIdle("00:00:01");
    RunToAlert("00:00:01");
    m_engine.Pause();
    m_engine.Resume();
    EXPECT_FALSE(m_engine.IsPaused());
    EXPECT_FALSE(m_view.IsTimerOn(TIMER_COUNTDOWN));
    EXPECT_TRUE(m_view.m_bPlaying);
    m_view.m_arrEvents = {EC_COMPLETE};
    m_engine.OnPlayerEvent();
    ExpectIdle("00:00:01");
}

// A timer that cannot start is the one fault left to a timer: Qt's stop cannot fail. Wherever
// the countdown's timer is started, at the start, at a resume or to put the ticks back in step,
// a refusal says so and leaves the window idle rather than counting toward no alert. Labels that
// cannot blink still alert.
TEST(CountdownEngineFaults, ATimerThatCannotStartIsReportedAndTheEngineGoesOn) {
    struct Case {
        const char* what;
        int nFailing;
        const char* duration;
        // Drives the engine to where the timer is started; it fails from then on.
        void (*pfnBefore)(CEngineProbe&);
        void (*pfnRun)(CEngineProbe&);
        std::vector<unsigned> arrMessages;
        bool bPlayingAfter;
        const char* look;
    };
    auto nothing = [](CEngineProbe&) {};
    auto start = [](CEngineProbe& view) { view.Engine().OnStartStop(); };
    auto startAndPause = [](CEngineProbe& view) {
        view.Engine().OnStartStop();
        view.Engine().Pause();
    };
    auto resume = [](CEngineProbe& view) { view.Engine().Resume(); };
    // A tick 300 ms late is put back in step by one shorter interval.
    auto lateTick = [](CEngineProbe& view) {
        view.Clock().Advance(1300);
        view.Fire(TIMER_COUNTDOWN);
    };
    auto runToAlert = [](CEngineProbe& view) {
        view.Engine().OnStartStop();
        view.Tick(TIMER_COUNTDOWN);
    };
    const Case cases[] = {
        {"at the start", TIMER_COUNTDOWN, "00:01:00", nothing, start, {22}, false, "idle"},
        {"at a resume", TIMER_COUNTDOWN, "00:01:00", startAndPause, resume, {22}, false, "idle"},
        {"to keep in step", TIMER_COUNTDOWN, "00:01:00", start, lateTick, {22}, false, "idle"},
        {"the blink", TIMER_FLASH, "00:00:01", nothing, runToAlert, {}, true, "running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeBootClock clock;
        CEngineProbe view(clock);
        view.Store(c.duration);
        view.Engine().EnterIdle();
        c.pfnBefore(view);
        view.FailStarts(c.nFailing);
        c.pfnRun(view);
        EXPECT_EQ(view.m_arrErrors, c.arrMessages);
        EXPECT_EQ(view.m_bPlaying, c.bPlayingAfter);
        EXPECT_EQ(view.m_strLook, c.look);
        EXPECT_FALSE(view.IsTimerOn(TIMER_COUNTDOWN));
        if (QString::fromLatin1(c.look) == "idle") {
            EXPECT_TRUE(view.m_bNameVisible && view.m_bTimeVisible);
            EXPECT_FALSE(view.Engine().IsRunning());
        }
    }
}

// The desktop's notice is what a user in another window sees, and it must go the moment the
// alert ends, whichever way it ends: a notice left behind would offer to stop what is over.
TEST(CountdownEngineNotice, AnAlertTheUserMaySeeNotIsNoticedUntilItEndsAnyWay) {
    struct Case {
        const char* pszEnding;
        void (*pfnEnd)(CCountdownEngine&);
        bool bSnoozed;
    };
    const Case arrCases[] = {
        {"the start/stop button, --stop, Escape's stop",
         [](CCountdownEngine& e) { e.OnStartStop(); }, false},
        {"the notice's stop", [](CCountdownEngine& e) { e.OnNoticeStop(); }, false},
        {"the notice's snooze", [](CCountdownEngine& e) { e.OnNoticeSnooze(); }, true},
        {"the menu's snooze", [](CCountdownEngine& e) { e.Snooze(); }, true},
        {"a confirmed close", [](CCountdownEngine& e) { e.StopForClose(); }, false},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.pszEnding);
        CFakeBootClock clock;
        CEngineProbe view(clock);
        CCountdownEngine& engine = view.Engine();
        engine.SetInactive(true);
        view.Store("00:00:01", AlertSound, 1);
        engine.EnterIdle();
        engine.OnStartStop();
        while (view.IsTimerOn(TIMER_COUNTDOWN)) {
            view.Tick(TIMER_COUNTDOWN);
        }
        ASSERT_TRUE(view.m_notice.has_value());
        EXPECT_TRUE(view.m_notice->bAlerting);
        EXPECT_EQ(view.m_notice->nWhyTextId, 0u);
        // A repeating sound starts again, the alert does not: one notice for all of it.
        view.m_arrEvents = {EC_COMPLETE, EC_COMPLETE};
        engine.OnPlayerEvent();
        EXPECT_EQ(view.m_nNoticesPosted, 1);

        c.pfnEnd(engine);
        EXPECT_FALSE(view.m_notice.has_value());
        EXPECT_FALSE(view.m_bPlaying);
        EXPECT_EQ(engine.IsCountdownTimerOn(), c.bSnoozed);
    }
}

TEST_F(CountdownEngine, NoNoticeForAnAlertInTheWindowTheUserIsIn) {
    for (int nAlertType : {AlertSound, AlertNotify}) {
        RunToAlert("00:00:01", nAlertType);
        EXPECT_FALSE(m_view.m_notice.has_value()) << nAlertType;
        m_engine.OnStartStop();
    }
    EXPECT_EQ(m_view.m_nNoticesPosted, 0);
}

TEST_F(CountdownEngine, WhereThePopupCannotBePlacedTheNoticeTakesItsPlace) {
    m_view.m_bCanPlacePopup = false;
    RunToAlert("00:00:01", AlertNotify);
    ASSERT_TRUE(m_view.m_notice.has_value());
    EXPECT_TRUE(m_view.m_notice->bAlerting);
    m_engine.OnStartStop();
    EXPECT_FALSE(m_view.m_notice.has_value());

    // A sound that is heard needs no popup, and so no notice, in the window the user is in.
    RunToAlert("00:00:01", AlertSound, 1);
    EXPECT_FALSE(m_view.m_notice.has_value());
    // Once it is not heard, the popup would come up; the notice comes instead, and says why.
    m_engine.OnSoundChecked(SoundCheck::Muted, kSound);
    ASSERT_TRUE(m_view.m_notice.has_value());
    EXPECT_EQ(m_view.m_notice->nWhyTextId, TextId::MsgSoundMuted);
    m_engine.OnStartStop();
    EXPECT_FALSE(m_view.m_notice.has_value());
}

TEST_F(CountdownEngine, TheNoticeSaysWhyTheSoundIsNotHeard) {
    struct Case {
        const char* pszWhy;
        bool bOpens;
        std::optional<SoundCheck> checked;
        unsigned nTextId;
    };
    const Case arrCases[] = {
        {"the file does not open", false, std::nullopt, TextId::MsgAlertSoundFailed},
        {"the output is muted", true, SoundCheck::Muted, TextId::MsgSoundMuted},
        {"there is no output", true, SoundCheck::NoOutput, TextId::MsgNoSoundOutput},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.pszWhy);
        m_engine.SetInactive(true);
        m_view.m_bOpenAccepted = c.bOpens;
        RunToAlert("00:00:01");
        if (c.checked) {
            m_engine.OnSoundChecked(*c.checked, kSound);
        }
        ASSERT_TRUE(m_view.m_notice.has_value());
        EXPECT_EQ(m_view.m_notice->nWhyTextId, c.nTextId);
        EXPECT_FALSE(m_view.m_notice->strFile.isEmpty());
        EXPECT_TRUE(m_view.m_notice->bAlerting);
        m_engine.OnStartStop();
        EXPECT_FALSE(m_view.m_notice.has_value());
    }
}

TEST_F(CountdownEngine, ASoundRungOnceLeavesANoticeOfWhatRangUntilTheNextCountdown) {
    m_engine.SetInactive(true);
    RunToAlert("00:00:01");
    m_view.m_arrEvents = {EC_COMPLETE};
    m_engine.OnPlayerEvent();
    ExpectIdle("00:00:01");
    // It tells of the alert, and offers nothing to stop.
    ASSERT_TRUE(m_view.m_notice.has_value());
    EXPECT_FALSE(m_view.m_notice->bAlerting);
    // Its actions, should a server still offer them, find nothing to stop or snooze.
    m_engine.OnNoticeStop();
    m_engine.OnNoticeSnooze();
    EXPECT_FALSE(m_engine.IsRunning());

    m_engine.OnStartStop();
    EXPECT_FALSE(m_view.m_notice.has_value());
    m_engine.OnStartStop();

    // Nor does it outlive the program.
    RunToAlert("00:00:01");
    m_view.m_arrEvents = {EC_COMPLETE};
    m_engine.OnPlayerEvent();
    ASSERT_TRUE(m_view.m_notice.has_value());
    m_engine.StopForClose();
    EXPECT_FALSE(m_view.m_notice.has_value());
}

TEST_F(CountdownEngine, ANoticeActedOnAfterItsAlertStartsNothing) {
    m_engine.SetInactive(true);
    RunToAlert("00:00:05");
    m_engine.OnStartStop();
    // The user is counting again when the server's late action arrives.
    m_engine.OnStartStop();
    ASSERT_TRUE(m_engine.IsCountdownTimerOn());
    m_engine.OnNoticeStop();
    m_engine.OnNoticeSnooze();
    EXPECT_TRUE(m_engine.IsCountdownTimerOn());
    EXPECT_EQ(m_engine.Status().nRemainSeconds, 5);
}

}  // namespace

namespace {

std::vector<QString> Said(std::initializer_list<const char*> texts) {
    std::vector<QString> arrTexts;
    for (const char* text : texts) {
        arrTexts.push_back(QString::fromUtf8(text));
    }
    return arrTexts;
}

}  // namespace

// A screen reader hears each change of state once, with what matters of it, and no second
// ticking by; asked, it hears where the countdown stands.
TEST_F(CountdownEngine, AScreenReaderIsToldEachChangeOnceAndNoSecondTickingBy) {
    Idle("00:10:00");
    m_engine.TellStatus();
    m_engine.OnStartStop();
    for (int i = 0; i < 2; ++i) {
        m_view.Tick(TIMER_COUNTDOWN);
    }
    m_engine.Pause();
    m_engine.TellStatus();
    m_engine.Resume();
    m_engine.TellStatus();
    EXPECT_EQ(m_view.m_arrAnnounced,
              Said({"秒杀了，设定为 10 分钟。", "秒杀了 开始计时：10 分钟。",
                    "已暂停，还剩 9 分钟 58 秒。", "秒杀了：已暂停，还剩 9 分钟 58 秒。",
                    "已继续，还剩 9 分钟 58 秒。", "秒杀了：还剩 9 分钟 58 秒。"}));

    m_view.m_arrAnnounced.clear();
    while (m_view.IsTimerOn(TIMER_COUNTDOWN)) {
        m_view.Tick(TIMER_COUNTDOWN);
    }
    m_engine.TellStatus();
    m_engine.OnStartStop();
    EXPECT_EQ(m_view.m_arrAnnounced, Said({"时间到：秒杀了。", "时间到：秒杀了。"}));

    // In English, a snooze is a start of its own length.
    CEnglishModuleGuard english;
    ASSERT_TRUE(english.IsLoaded());
    m_view.m_arrAnnounced.clear();
    RunToAlert("01:00:01");
    m_engine.Snooze();
    m_engine.TellStatus();
    EXPECT_EQ(m_view.m_arrAnnounced,
              Said({"秒杀了 started: 1 hour 1 second.", "Time is up: 秒杀了.",
                    "秒杀了 started: 5 minutes.", "秒杀了: 5 minutes left."}));
}

// The popup says for itself that the time is up as it slides in; the engine says it only where
// no popup comes.
TEST_F(CountdownEngine, TheTimeUpIsSaidOnceWhetherOrNotThePopupSaysIt) {
    const struct {
        int nAlertType;
        bool bCanPlacePopup;
        bool bSaid;
    } cases[] = {{AlertSound, true, true},
                 {AlertNotify, true, false},
                 {AlertNotify, false, true},
                 {AlertSound, false, true}};
    for (const auto& c : cases) {
        m_view.m_bCanPlacePopup = c.bCanPlacePopup;
        RunToAlert("00:00:02", c.nAlertType);
        ASSERT_TRUE(m_engine.IsRunning());
        EXPECT_EQ(m_view.m_arrAnnounced.back() == "时间到：秒杀了。", c.bSaid)
            << c.nAlertType << c.bCanPlacePopup;
        EXPECT_EQ(m_view.m_arrAnnounced.size(), c.bSaid ? 2u : 1u);
        m_engine.OnStartStop();
        m_view.m_arrAnnounced.clear();
    }
}
