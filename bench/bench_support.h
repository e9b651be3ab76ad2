#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "app/module_dialogs.h"
#include "countdown/timer_dlg.h"
#include "platform/dbus_notifier.h"
#include "platform/kernel_boot_clock.h"
#include "platform/message_box.h"
#include "platform/qt_repeating_timer.h"
#include "platform/registry_store.h"
#include "platform/xdg_launcher.h"
#include "sound/module_player.h"
#include "sound/sound_check.h"

// Nobody answers message boxes during a benchmark, but for the close question: a window that a
// benchmark closes is closed.
class CSilentMessageBox final : public IMessageBox {
  public:
    int Show(QWidget*, const QString&, const QString&, unsigned nStyle) override {
        return (nStyle & 0x0F) == MB_YESNO ? IDYES : IDOK;
    }
    void KeepClear(QWidget*, QWidget*) override {}
    void CloseAll() override {}
};

// The main window's services as the program has them, with a store of its own: the players and
// the sound check are those CTimerApp::InitInstance hands over, and must follow it.
class CBenchServices {
  public:
    TimerServices Services() {
        return TimerServices{
            m_messageBox,     m_registry,          m_launcher, m_dialogs,
            &MakeAlertPlayer, ProgramSoundCheck(), m_clock,    &CQtRepeatingTimer::Make,
            m_notifier};
    }

    QTemporaryDir m_storeDir;
    CSilentMessageBox m_messageBox;
    CRegistryStore m_registry{m_storeDir.filePath(QStringLiteral("registry.reg"))};
    CXdgLauncher m_launcher;
    CModuleDialogs m_dialogs{m_messageBox, m_launcher, &MakeGstMusicPlayer};
    CKernelBootClock m_clock;
    CDbusNotifier m_notifier{QStringLiteral("Vorlane"), QStringLiteral("org.example.Vorlane"),
                             QStringLiteral("org.example.Vorlane")};
};

inline void StoreDuration(CTimerDlg& dlg, const QString& strDuration) {
    CTimerSettings settings = dlg.Engine().Settings();
    settings.m_strLastTimer = strDuration;
    dlg.Engine().SetSettings(settings);
}

// Makes the folder the current directory with the six sound files the window checks for.
inline void EnterProgramFolder(const QTemporaryDir& dir) {
    QDir(dir.path()).mkdir(QStringLiteral("sound"));
    for (int i = 0; i < 6; ++i) {
        QFile(dir.filePath(QStringLiteral("sound/%1.mp3").arg(i))).open(QIODevice::WriteOnly);
    }
    QDir::setCurrent(dir.path());
}

// Serves the event loop for nMs, as the program's own loop would while it waits.
inline void ServeFor(int nMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < nMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}
