#pragma once

#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <vector>

#include "countdown/timer_services.h"
#include "fake_music_player.h"
#include "platform/kernel_boot_clock.h"
#include "platform/registry_store.h"
#include "recording_launcher.h"
#include "recording_message_box.h"
#include "scripted_dialogs.h"

// Everything the main window takes from outside, as stand-ins a test can read and steer: the
// message boxes' answers, a language store in a temporary folder, the launcher, and the player
// the window made. Its clock is the system's, since these tests wait for real ticks.
class CWindowServices {
  public:
    CWindowServices() = default;
    // The services handed out point back here.
    CWindowServices(const CWindowServices&) = delete;
    CWindowServices& operator=(const CWindowServices&) = delete;

    TimerServices Services() {
        return TimerServices{m_messages,
                             m_registry,
                             m_launcher,
                             m_dialogs,
                             [this](QObject* pNotifyWnd) {
                                 return std::make_unique<CFakeMusicPlayer>(pNotifyWnd, &m_pPlayer);
                             },
                             [this](const QString& strPath) {
                                 m_arrChecked.push_back(strPath);
                                 return m_nCheckResult.load();
                             },
                             m_clock};
    }
    QString StoreFile() const { return m_storeDir.filePath(QStringLiteral("registry.reg")); }

    QTemporaryDir m_storeDir;
    CRecordingMessageBox m_messages;
    CRegistryStore m_registry{StoreFile()};
    CRecordingLauncher m_launcher;
    CScriptedDialogs m_dialogs;
    CFakeMusicPlayer* m_pPlayer = nullptr;  // owned by the window; null once it is gone
    CKernelBootClock m_clock;
    // What the check of the alert sound finds: whether a sound server answers is up to the
    // desktop, so the test says.
    std::atomic<SoundCheck> m_nCheckResult{SoundCheck::Playable};
    std::vector<QString> m_arrChecked;  // written on the checker's thread, read once it is done
};
