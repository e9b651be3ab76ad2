#include <QApplication>
#include <cstdio>

#include "app/command_client.h"
#include "app/timer_app.h"
#include "core/command_line.h"
#include "platform/dbus_notifier.h"
#include "platform/display_session.h"
#include "platform/instance_client.h"
#include "platform/process_end.h"
#include "platform/qt_message_box.h"
#include "platform/registry_store.h"
#include "platform/xdg_launcher.h"

namespace {

// Qt paints a window over memory shared with the X server by waiting, before each paint of a
// part it last sent, for the server to answer a round trip: the reply wakes its X reader thread,
// which wakes the GUI thread, two wake-ups for each second's tick besides the tick's own. The
// window is small enough to send its pixels inside the drawing requests instead, at the price of
// a copy of its picture in the program's own memory. Qt paints without shared memory whenever
// the variable is set at all; a user's "0" asks for shared memory, and is taken out for that.
void PaintWithoutSharedMemory(QByteArrayList& chosen) {
    static constexpr char kName[] = "QT_XCB_NO_MITSHM";
    if (!qEnvironmentVariableIsSet(kName)) {
        qputenv(kName, "1");
        chosen << kName;
    } else if (qgetenv(kName) == "0") {
        qunsetenv(kName);
    }
}

int Run(int argc, char* argv[], const CommandLine& command, const QString& strSocketPath) {
    // Named as the installed desktop entry, so that the desktop shows the notice with the
    // program's name and icon and files it under the program's own settings. Made before the
    // application and gone after it: its bus thread, once started, ends when the notifier has
    // gone, and must not be ending while the application is torn down.
    CDbusNotifier notifier(QStringLiteral("Vorlane"), QStringLiteral("org.example.Vorlane"),
                           QStringLiteral("org.example.Vorlane"));
    QByteArrayList chosen = ChooseQtPlatform();
    PaintWithoutSharedMemory(chosen);
    QApplication application(argc, argv);
    // The dock and the window switcher match a window to its desktop entry by the window's class
    // (X11) or its application id (Wayland); both must name the installed entry.
    QGuiApplication::setApplicationName(QStringLiteral("Vorlane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Vorlane"));
    ForgetQtPlatformChoice(chosen);
    CQtMessageBox messageBox;
    CRegistryStore registry(CRegistryStore::DefaultFile());
    CXdgLauncher launcher;
    CTimerApp app(messageBox, registry, launcher, notifier, QCoreApplication::applicationDirPath());
    app.SetCommand(command, strSocketPath);
    app.InitInstance();
    return app.ExitInstance();
}

}  // namespace

int main(int argc, char* argv[]) {
    // The command line is read before any window system is reached, so that a command for the
    // running window, a status for a panel or a mistyped argument costs no more than that.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    QString strError;
    std::optional<CommandLine> command = ParseCommandLine(arguments, strError);
    if (!command) {
        EndProcess(PrintReply({kExitCommandUsage,
                               {},
                               QStringLiteral("vorlane: %1\n\n").arg(strError) +
                                   CommandLineUsage(QStringLiteral("vorlane"))}));
    }
    switch (command->action) {
        case CommandLine::Action::Help:
            EndProcess(
                PrintReply({kExitCommandDone, CommandLineUsage(QStringLiteral("vorlane")), {}}));
        case CommandLine::Action::Version:
            EndProcess(PrintReply(
                {kExitCommandDone, QStringLiteral("Vorlane " VORLANE_VERSION_TEXT "\n"), {}}));
        default:
            break;
    }
    // A window already open needs what the launcher gave this start to be let come forward.
    TakeLaunchTokens(*command, qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN"));
    QString strWhyNoSocket;
    const QString strSocketPath = InstanceSocketPath(&strWhyNoSocket);
    if (const std::optional<int> nExitCode =
            RunCommandElsewhere(*command, strSocketPath, strWhyNoSocket)) {
        EndProcess(*nExitCode);
    }
    // Everything is saved and every window gone once Run returns.
    EndProcess(Run(argc, argv, *command, strSocketPath));
}
