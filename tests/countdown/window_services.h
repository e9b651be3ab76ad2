#pragma once

#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/countdown_engine.h"
#include "countdown/timer_services.h"
#include "fake_boot_clock.h"
#include "fake_music_player.h"
#include "manual_timers.h"
#include "platform/kernel_boot_clock.h"
#include "platform/qt_repeating_timer.h"
#include "platform/registry_store.h"
#include "recording_launcher.h"
#include "recording_message_box.h"
#include "recording_notifier.h"
#include "scripted_dialogs.h"

// Everything the main window takes from outside, as stand-ins a test can read and steer: the
// message boxes' answers, a language store in a temporary folder, the launcher, and the player
// the window made. Time passes when the test says: the boot clock is a fake one and the
// window's timers fire by hand. With bRealTime, the window counts on the system's clock and Qt's
// timers, for the one test that counts in real time.
class CWindowServices {
  public:
    explicit CWindowServices(bool bRealTime = false) : m_bRealTime(bRealTime) {}
    // The services handed out point back here.
    CWindowServices(const CWindowServices&) = delete;
    CWindowServices& operator=(const CWindowServices&) = delete;

    TimerServices Services() {
        return TimerServices{
            m_messages, m_registry, m_launcher, m_dialogs,
            [this](QObject* pContext, std::function<void()> fnEventQueued) {
                return std::make_unique<CFakeMusicPlayer>(pContext, std::move(fnEventQueued),
                                                          &m_pPlayer);
            },
            // No sound server is asked: the result is the one the test sets.
            SoundCheckSteps{{},
                            [pCheck = m_pCheck](const QString& strPath) {
                                const std::lock_guard lock(pCheck->mutex);
                                pCheck->arrChecked.push_back(strPath);
                                return SoundPreroll{pCheck->result.load(), QString()};
                            }},
            m_bRealTime ? static_cast<const IBootClock&>(m_realClock) : m_clock,
            m_bRealTime ? RepeatingTimerFactory(&CQtRepeatingTimer::Make) : m_timers.Factory(),
            m_notifier};
    }
    // A second of the countdown passes.
    void PassSecond() {
        m_clock.Advance(1000);
        m_timers.Fire(TIMER_COUNTDOWN);
    }
    QString StoreFile() const { return m_storeDir.filePath(QStringLiteral("registry.reg")); }

    QTemporaryDir m_storeDir;
    CRecordingMessageBox m_messages;
    CRegistryStore m_registry{StoreFile()};
    CRecordingLauncher m_launcher;
    CScriptedDialogs m_dialogs;
    CRecordingNotifier m_notifier;
    CFakeMusicPlayer* m_pPlayer = nullptr;  // owned by the window; null once it is gone
    const bool m_bRealTime;
    CFakeBootClock m_clock;
    CKernelBootClock m_realClock;
    CManualTimers m_timers;
    // The sounds checked so far.
    std::vector<QString> Checked() const {
        const std::lock_guard lock(m_pCheck->mutex);
        return m_pCheck->arrChecked;
    }

  private:
    // Shared with the checker's thread, which may still run a step once the window and these
    // services are gone: it is never joined.
    struct SCheck {
        std::atomic<SoundCheck> result{SoundCheck::Playable};
        std::mutex mutex;
        std::vector<QString> arrChecked;
    };
    std::shared_ptr<SCheck> m_pCheck = std::make_shared<SCheck>();

  public:
    // What the check of the alert sound finds: whether a sound server answers is up to the
    // desktop, so the test says.
    std::atomic<SoundCheck>& m_nCheckResult = m_pCheck->result;
};
