#pragma once

#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/alert_sound_view.h"
#include "core/countdown_engine.h"
#include "core/countdown_view.h"
#include "fake_boot_clock.h"
#include "manual_timers.h"
#include "sound/music_player.h"
#include "store_countdown.h"

// A view of the engine with every output recorded in plain fields, so a test reads the window,
// ring, player and popup as the user would see them. Timers fire only when a test ticks them,
// and time passes only on the clock the test hands it.
class CEngineProbe final : public ICountdownView, public IAlertSoundView {
  public:
    explicit CEngineProbe(CFakeBootClock& clock)
        : m_rClock(clock), m_engine(*this, *this, clock, m_timers.Factory()) {
        QObject::connect(&m_engine, &CCountdownEngine::AlertBegan, [this] { ++m_nWaysMade; });
        QObject::connect(&m_engine, &CCountdownEngine::AlertSoundStarted,
                         [this] { ++m_nSoundStarts; });
    }

    CCountdownEngine& Engine() { return m_engine; }
    CFakeBootClock& Clock() { return m_rClock; }
    // The stored countdown and alert, under the name and sound these tests expect.
    void Store(const char* duration, int nAlertType = AlertSound, int nRepAlert = 0) {
        StoreCountdown(m_engine, duration, nAlertType, nRepAlert);
    }
    bool IsTimerOn(int nIDEvent) const { return m_timers.IsActive(nIDEvent); }
    int IntervalMs(int nIDEvent) const { return m_timers.IntervalMs(nIDEvent); }
    // The ids of the engine's timers that run.
    std::set<int> RunningTimers() const {
        std::set<int> setRunning;
        for (int nIDEvent : {TIMER_COUNTDOWN, TIMER_FLASH}) {
            if (IsTimerOn(nIDEvent)) {
                setRunning.insert(nIDEvent);
            }
        }
        return setRunning;
    }
    // Starts of the timer fail from now on, as Qt's cannot be made to.
    void FailStarts(int nIDEvent) { m_timers.m_mapFailing[nIDEvent] = true; }
    // Fires the timer as the platform would: only while it is set, one interval after the
    // previous tick.
    void Tick(int nIDEvent) {
        if (IsTimerOn(nIDEvent)) {
            m_rClock.Advance(IntervalMs(nIDEvent));
            m_timers.Fire(nIDEvent);
        }
    }
    // Fires the timer at the time the test has put the clock at, as the platform does with a
    // tick it delivers late.
    void Fire(int nIDEvent) { m_timers.Fire(nIDEvent); }

    QString m_strNameLabel;
    QString m_strTimeLabel;
    bool m_bNameVisible = true;
    bool m_bTimeVisible = true;
    bool m_bTimeGreyed = false;
    QString m_strTimeTip;
    std::vector<float> m_arrAngles;
    QString m_strLook;
    bool m_bPlaying = false;
    std::vector<QString> m_arrPlayerCalls;
    std::vector<QString> m_arrPrepared;  // sounds got ready ahead of their alert
    std::deque<long> m_arrEvents;
    int m_nSlideIns = 0;
    int m_nSlideOuts = 0;
    int m_nWaysMade = 0;     // alerts begun
    int m_nSoundStarts = 0;  // alert sounds started, repetitions included
    bool m_bOpenAccepted = true;
    std::vector<QString> m_arrChecked;                        // sounds checked
    std::vector<std::pair<unsigned, QString>> m_arrWarnings;  // sound warnings: text id, file
    std::vector<unsigned> m_arrErrors;                        // error messages, by id
    // The desktop notice as the user would see it: none, or what it says and offers.
    struct Notice {
        unsigned nWhyTextId = 0;
        QString strFile;
        bool bAlerting = false;
    };
    std::optional<Notice> m_notice;
    int m_nNoticesPosted = 0;
    bool m_bCanPlacePopup = true;
    std::vector<QString> m_arrAnnounced;  // what a screen reader was told, in order

    void SetLabelText(Label label, const QString& strText) override {
        (label == Label::Name ? m_strNameLabel : m_strTimeLabel) = strText;
    }
    void SetLabelVisible(Label label, bool bVisible) override {
        (label == Label::Name ? m_bNameVisible : m_bTimeVisible) = bVisible;
    }
    bool IsLabelVisible(Label label) const override {
        return label == Label::Name ? m_bNameVisible : m_bTimeVisible;
    }
    void DrawRing(float fAngle) override { m_arrAngles.push_back(fAngle); }
    void Announce(const QString& strText) override { m_arrAnnounced.push_back(strText); }
    void ShowIdleLook() override { m_strLook = QStringLiteral("idle"); }
    void ShowRunningLook() override { m_strLook = QStringLiteral("running"); }
    void ShowPaused(bool bPaused) override { m_bTimeGreyed = bPaused; }
    void SetLabelTip(Label label, const QString& strTip) override {
        if (label == Label::Time) {
            m_strTimeTip = strTip;
        }
    }
    bool OpenSound(const QString& strPath) override {
        m_arrPlayerCalls.push_back("open " + strPath);
        return m_bOpenAccepted;
    }
    void PrepareSound(const QString& strPath) override { m_arrPrepared.push_back(strPath); }
    void PlaySound() override {
        m_arrPlayerCalls.push_back(QStringLiteral("play"));
        m_bPlaying = true;
    }
    void StopSound() override {
        m_arrPlayerCalls.push_back(QStringLiteral("stop"));
        m_bPlaying = false;
    }
    bool NextPlayerEvent(long& lEventCode) override {
        if (m_arrEvents.empty()) {
            return false;
        }
        lEventCode = m_arrEvents.front();
        m_arrEvents.pop_front();
        return true;
    }
    bool IsSoundPlaying() const override { return m_bPlaying; }
    void BeginSlideIn() override { ++m_nSlideIns; }
    void BeginSlideOut() override { ++m_nSlideOuts; }
    void CheckSound(const QString& strPath) override { m_arrChecked.push_back(strPath); }
    void ShowSoundWarning(unsigned nTextId, const QString& strFile) override {
        m_arrWarnings.emplace_back(nTextId, strFile);
    }
    void ShowError(unsigned nMessageId) override { m_arrErrors.push_back(nMessageId); }
    void PostAlertNotice(unsigned nWhyTextId, const QString& strFile, bool bAlerting) override {
        m_notice = Notice{nWhyTextId, strFile, bAlerting};
        ++m_nNoticesPosted;
    }
    void WithdrawAlertNotice() override { m_notice.reset(); }
    bool CanPlacePopup() const override { return m_bCanPlacePopup; }

  private:
    CFakeBootClock& m_rClock;
    // Made before the engine, which makes its timers from it.
    CManualTimers m_timers;
    CCountdownEngine m_engine;
};
