#pragma once

#include <QString>

#include "core/command_line.h"

class CRegistryStore;
class IDesktopLauncher;
class IDesktopNotifier;
class IMessageBox;

// The program's life: choose the language, make its resources active and run the main window.
class CTimerApp {
  public:
    // strProgramDir is where the English module is looked for.
    CTimerApp(IMessageBox& messageBox, CRegistryStore& registry, IDesktopLauncher& launcher,
              IDesktopNotifier& notifier, QString strProgramDir);
    ~CTimerApp();
    CTimerApp(const CTimerApp&) = delete;
    CTimerApp& operator=(const CTimerApp&) = delete;

    // What the start asked for, done once the window is open, and the socket through which
    // later starts reach the window; none without a path.
    void SetCommand(const CommandLine& command, const QString& strSocketPath);

    // Always false: the program ends when the main window has closed.
    bool InitInstance();
    // The process exit code.
    int ExitInstance();

  private:
    bool LoadLanguageModule();

    IMessageBox& m_rMessageBox;
    CRegistryStore& m_rRegistry;
    IDesktopLauncher& m_rLauncher;
    IDesktopNotifier& m_rNotifier;
    QString m_strProgramDir;
    CommandLine m_command;
    QString m_strSocketPath;
    int m_nExitCode = 0;
};
