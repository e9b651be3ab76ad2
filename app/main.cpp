#include <QApplication>

#include "app/timer_app.h"
#include "platform/display_session.h"
#include "platform/qt_message_box.h"
#include "platform/registry_store.h"
#include "platform/xdg_launcher.h"

int main(int argc, char* argv[]) {
    ChooseQtPlatform();
    QApplication application(argc, argv);
    CQtMessageBox messageBox;
    CRegistryStore registry(CRegistryStore::DefaultFile());
    CXdgLauncher launcher;
    CTimerApp app(messageBox, registry, launcher, QCoreApplication::applicationDirPath());
    app.InitInstance();
    return app.ExitInstance();
}
