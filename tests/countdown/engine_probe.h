#pragma once

#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "countdown/countdown_engine.h"
#include "display/slide_worker.h"
#include "fake_boot_clock.h"
#include "sound/music_player.h"
#include "store_countdown.h"

// The engine with every output recorded in plain fields, so a test reads the window, ring,
// player and popup as the user would see them. Timers fire only when a test ticks them, and
// time passes only on the clock the test hands it.
class CEngineProbe final : public CCountdownEngine {
  public:
    CEngineProbe(IMessageBox& messageBox, CFakeBootClock& clock)
        : CCountdownEngine(messageBox, clock), m_rClock(clock) {}
    using CCountdownEngine::EnterIdle;
    using CCountdownEngine::StartAlert;

    // The stored countdown and alert, under the name and sound these tests expect.
    void Store(const char* duration, int nAlertType = AlertSound, int nRepAlert = 0) {
        StoreCountdown(*this, duration, nAlertType, nRepAlert);
    }
    bool IsTimerOn(int nIDEvent) const {
        for (const auto& [nHandle, nId] : m_mapTimers) {
            if (nId == nIDEvent) {
                return true;
            }
        }
        return false;
    }
    // Fires the timer as the platform would: only while it is set, one interval after the
    // previous tick.
    void Tick(int nIDEvent) {
        if (IsTimerOn(nIDEvent)) {
            m_rClock.Advance(m_mapIntervals[nIDEvent]);
            OnTimer(nIDEvent);
        }
    }
    // Fires the timer at the time the test has put the clock at, as the platform does with a
    // tick it delivers late.
    void Fire(int nIDEvent) {
        if (IsTimerOn(nIDEvent)) {
            OnTimer(nIDEvent);
        }
    }

    QString m_strNameLabel;
    QString m_strTimeLabel;
    bool m_bNameVisible = true;
    bool m_bTimeVisible = true;
    std::vector<float> m_arrAngles;
    QString m_strLook;
    std::map<int, int> m_mapTimers;     // live handle -> id
    std::map<int, int> m_mapIntervals;  // id -> interval it was last set with, in ms
    int m_nTimersSet = 0;
    std::set<int> m_setFailSet;   // ids that cannot be set
    std::set<int> m_setFailKill;  // ids that cannot be killed
    bool m_bPlaying = false;
    std::vector<QString> m_arrPlayerCalls;
    std::vector<QString> m_arrPrepared;  // sounds got ready ahead of their alert
    std::deque<long> m_arrEvents;
    int m_nSlideIns = 0;
    int m_nSlideOuts = 0;
    CSlideWorker m_slideInThread{[](const CSlideWorker&) {}};
    bool m_bMinimized = false;
    int m_nShowNormal = 0;
    int m_nForeground = 0;
    QPoint m_ptPlaced;
    int m_nSettingsWrites = 0;
    int m_nWaysMade = 0;
    bool m_bOpenAccepted = true;
    std::vector<QString> m_arrChecked;                        // sounds checked
    std::vector<std::pair<unsigned, QString>> m_arrWarnings;  // sound warnings: text id, file

  protected:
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
    void MakeWayForAlert() override { ++m_nWaysMade; }
    void ShowIdleLook() override { m_strLook = QStringLiteral("idle"); }
    void ShowRunningLook() override { m_strLook = QStringLiteral("running"); }
    int SetWindowTimer(int nIDEvent, int nElapseMs) override {
        if (m_setFailSet.count(nIDEvent) != 0) {
            return 0;
        }
        m_mapIntervals[nIDEvent] = nElapseMs;
        std::erase_if(m_mapTimers, [&](const auto& entry) { return entry.second == nIDEvent; });
        const int nHandle = 100 + ++m_nTimersSet;
        m_mapTimers[nHandle] = nIDEvent;
        return nHandle;
    }
    bool KillWindowTimer(int nHandle) override {
        const auto it = m_mapTimers.find(nHandle);
        if (it == m_mapTimers.end() || m_setFailKill.count(it->second) != 0) {
            return false;
        }
        m_mapTimers.erase(it);
        return true;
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
    CSlideWorker* BeginSlideIn() override {
        ++m_nSlideIns;
        return &m_slideInThread;
    }
    void BeginSlideOut() override { ++m_nSlideOuts; }
    bool IsWindowMinimized() const override { return m_bMinimized; }
    void ShowWindowNormal() override {
        ++m_nShowNormal;
        m_bMinimized = false;
    }
    void BringToForeground() override { ++m_nForeground; }
    void PlaceWindow(int nLeft, int nTop) override { m_ptPlaced = QPoint(nLeft, nTop); }
    void WriteSettings() override { ++m_nSettingsWrites; }
    void CheckSound(const QString& strPath) override { m_arrChecked.push_back(strPath); }
    void ShowSoundWarning(unsigned nTextId, const QString& strFile) override {
        m_arrWarnings.emplace_back(nTextId, strFile);
    }

  private:
    CFakeBootClock& m_rClock;
};
