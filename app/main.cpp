#include <QApplication>

#include "app/timer_app.h"
#include "platform/display_session.h"
#include "platform/process_end.h"
#include "platform/qt_message_box.h"
#include "platform/registry_store.h"
#include "platform/xdg_launcher.h"

namespace {

int Run(int argc, char* argv[]) {
    const QByteArrayList chosen = ChooseQtPlatform();
    QApplication application(argc, argv);
    // The dock and the window switcher match a window to its desktop entry by the window's class
    // (X11) or its application id (Wayland); both must name the installed entry.
    QGuiApplication::setApplicationName(QStringLiteral("Vorlane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Vorlane"));
    ForgetQtPlatformChoice(chosen);
    CQtMessageBox messageBox;
    CRegistryStore registry(CRegistryStore::DefaultFile());
    CXdgLauncher launcher;
    CTimerApp app(messageBox, registry, launcher, QCoreApplication::applicationDirPath());
    app.InitInstance();
    return app.ExitInstance();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Everything is saved and every window gone once Run returns.
    EndProcess(Run(argc, argv));
}
