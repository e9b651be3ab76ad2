// The alert sound's watch: a sound that should play but stands still is told as unheard, and is
// left to go on. The engine is the real one and the probe its window; the player is the fake,
// whose sound moves on only when the test says, and the watch's timer fires by hand.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <utility>
#include <vector>

#include "core/engine_probe.h"
#include "countdown/alert_sound.h"
#include "fake_music_player.h"
#include "manual_timers.h"
#include "store_countdown.h"
#include "text/text_ids.h"

namespace {

const QString kSound = QStringLiteral("/tmp/sound/Ding.mp3");
// How long a sound may stand still before it counts as unheard.
constexpr int kStillLimitMs = 2000;

class AlertSoundWatch : public ::testing::Test {
  public:
    // Starts a one-second countdown and ticks it until the alert plays its sound.
    void RunToAlert(int nRepAlert) {
        ASSERT_NE(m_pPlayer, nullptr);
        const int nPlays = m_pPlayer->m_nPlays;
        StoreCountdown(m_engine, "00:00:01", AlertSound, nRepAlert);
        m_engine.EnterIdle();
        m_engine.OnStartStop();
        while (m_timers.IsActive(TIMER_COUNTDOWN)) {
            m_clock.Advance(1000);
            m_timers.Fire(TIMER_COUNTDOWN);
        }
        ASSERT_EQ(m_pPlayer->m_nPlays, nPlays + 1);
        m_pPlayer->m_arrCalls.clear();
    }
    // The sound goes on a little, and the player says so, as it does while the output takes it.
    void MoveOn() {
        m_pPlayer->Report(EC_PROGRESS);
        QCoreApplication::processEvents();
    }
    // The player's report of an end reaches the engine.
    void EndSound() {
        m_pPlayer->EndSound();
        QCoreApplication::processEvents();
    }
    bool Look() { return m_timers.Fire(TIMER_SOUND_WATCH); }
    // Looks until the sound is told unheard, at most for twice the limit; the time that took.
    int MsUntilToldUnheard() {
        int nMs = 0;
        while (m_view.m_arrWarnings.empty() && nMs < 2 * kStillLimitMs && Look()) {
            nMs += m_timers.IntervalMs(TIMER_SOUND_WATCH);
        }
        return m_view.m_arrWarnings.empty() ? -1 : nMs;
    }
    bool IsAlerting() const { return m_engine.Status().state == CountdownStatus::State::Alerting; }

    CFakeBootClock m_clock;
    CManualTimers m_timers;
    // Only the probe's window is used; its own engine stands aside.
    CEngineProbe m_view{m_clock};
    CFakeMusicPlayer* m_pPlayer = nullptr;
    CAlertSound m_sound{m_engine,
                        [this](QObject* pContext, std::function<void()> fnEventQueued) {
                            return std::make_unique<CFakeMusicPlayer>(
                                pContext, std::move(fnEventQueued), &m_pPlayer);
                        },
                        SoundCheckSteps{}, m_timers.Factory()};
    CCountdownEngine m_engine{m_view, m_sound, m_clock, m_timers.Factory()};
};

const std::vector<std::pair<unsigned, QString>> kToldUnheard = {
    {TextId::MsgAlertSoundFailed, kSound}};

// Stood still for two seconds, mid-way or from its start, the sound brings the popup and the
// message once, as a sound that fails does; the player is not stopped, and when the sound moves
// on and ends, a repeated sound plays again while one played once leaves the popup up.
TEST_F(AlertSoundWatch, ASoundThatStandsStillIsUnheardAndGoesOnWhenItMovesAgain) {
    for (int nRepAlert : {0, 1}) {
        for (bool bMovedFirst : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "repeat " << nRepAlert
                         << (bMovedFirst ? ", stood still mid-way" : ", never began"));
            m_view.m_arrWarnings.clear();
            m_view.m_nSlideIns = m_view.m_nSlideOuts = 0;
            RunToAlert(nRepAlert);
            if (bMovedFirst) {
                for (int n = 0; n < 20; ++n) {
                    MoveOn();
                    ASSERT_TRUE(Look());
                }
            }
            const int nStillMs = MsUntilToldUnheard();
            EXPECT_GE(nStillMs, kStillLimitMs);
            EXPECT_LE(nStillMs, kStillLimitMs + m_timers.IntervalMs(TIMER_SOUND_WATCH));
            m_engine.OnNotifyShown();
            EXPECT_EQ(m_view.m_nSlideIns, 1);
            EXPECT_EQ(m_view.m_arrWarnings, kToldUnheard);
            EXPECT_TRUE(m_pPlayer->m_arrCalls.empty()) << "the player was not left to go on";
            EXPECT_TRUE(IsAlerting());

            // Standing on, moving a little and standing again: nothing more is told.
            for (int n = 0; n < 12; ++n) {
                Look();
            }
            MoveOn();
            for (int n = 0; n < 12; ++n) {
                Look();
            }
            EXPECT_EQ(m_view.m_nSlideIns, 1);
            EXPECT_EQ(m_view.m_arrWarnings, kToldUnheard);

            EndSound();
            if (nRepAlert == 1) {
                EXPECT_EQ(m_pPlayer->m_arrCalls,
                          (std::vector<QString>{"stop", "open " + kSound, "play"}));
                EXPECT_TRUE(m_timers.IsActive(TIMER_SOUND_WATCH)) << "the repetition is watched";
            } else {
                EXPECT_TRUE(m_pPlayer->m_arrCalls.empty());
                EXPECT_FALSE(m_timers.IsActive(TIMER_SOUND_WATCH));
            }
            // The popup stays for the alert nobody may have heard, until it is clicked.
            EXPECT_TRUE(IsAlerting());
            EXPECT_EQ(m_view.m_nSlideOuts, 0);
            m_engine.OnNotifyClicked();
            EXPECT_FALSE(m_engine.IsRunning());
            EXPECT_EQ(m_view.m_nSlideOuts, 1);
            EXPECT_FALSE(m_timers.IsActive(TIMER_SOUND_WATCH));
        }
    }
}

// A sound that moves on is never unheard, nor is one that has ended, however long the watch
// would look afterwards; nor one stood still for less than the limit.
TEST_F(AlertSoundWatch, ASoundThatMovesOnOrHasEndedIsNotUnheard) {
    for (int nRepAlert : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "repeat " << nRepAlert);
        RunToAlert(nRepAlert);
        const int nPlays = m_pPlayer->m_nPlays;
        const int nStillLooks = kStillLimitMs / m_timers.IntervalMs(TIMER_SOUND_WATCH) - 1;
        for (int nPlay = 0; nPlay < (nRepAlert == 1 ? 3 : 1); ++nPlay) {
            for (int n = 0; n < 40; ++n) {
                // Now and then it stands still a little less than the limit.
                for (int nStill = 0; n % 10 == 0 && nStill < nStillLooks; ++nStill) {
                    ASSERT_TRUE(Look());
                }
                MoveOn();
                ASSERT_TRUE(Look());
            }
            EndSound();
        }
        EXPECT_TRUE(m_view.m_arrWarnings.empty());
        EXPECT_EQ(m_view.m_nSlideIns, 0);
        if (nRepAlert == 1) {
            EXPECT_EQ(m_pPlayer->m_nPlays, nPlays + 3);
            EXPECT_TRUE(IsAlerting());
            m_engine.OnStartStop();
        }
        // Rung once, the alert ended with its sound; stopped, the repeated one ends too.
        EXPECT_FALSE(m_engine.IsRunning());
        EXPECT_FALSE(m_timers.IsActive(TIMER_SOUND_WATCH));
        EXPECT_TRUE(m_view.m_arrWarnings.empty());
    }
}

// The watch ends with the sound whichever way it ends: a stop, a snooze or a failure, which is
// told once, by the failure.
TEST_F(AlertSoundWatch, TheWatchEndsWithTheSound) {
    enum class End { Stop, Snooze, Failure };
    const struct {
        const char* what;
        End end;
        bool bAlerting;  // the alert goes on after the sound
    } cases[] = {
        {"stopped by the user", End::Stop, false},
        {"snoozed", End::Snooze, false},
        {"failed", End::Failure, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_view.m_arrWarnings.clear();
        RunToAlert(1);
        MoveOn();
        ASSERT_TRUE(Look());
        switch (c.end) {
            case End::Stop:
                m_engine.OnStartStop();
                break;
            case End::Snooze:
                m_engine.Snooze();
                break;
            case End::Failure:
                m_pPlayer->Report(EC_ERRORABORT);
                QCoreApplication::processEvents();
                break;
        }
        EXPECT_FALSE(m_timers.IsActive(TIMER_SOUND_WATCH));
        EXPECT_EQ(IsAlerting(), c.bAlerting);
        EXPECT_EQ(m_view.m_arrWarnings.size(), c.bAlerting ? 1u : 0u);
        if (m_engine.IsRunning()) {
            m_engine.OnStartStop();
        }
    }
}

}  // namespace
