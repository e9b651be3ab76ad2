#include "app/timer_app.h"

#include <memory>

#include "app/command_client.h"
#include "app/command_handler.h"
#include "app/module_dialogs.h"
#include "countdown/timer_dlg.h"
#include "platform/fonts.h"
#include "platform/instance_server.h"
#include "platform/kernel_boot_clock.h"
#include "platform/message_box.h"
#include "platform/qt_repeating_timer.h"
#include "sound/module_player.h"
#include "sound/sound_check.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/language_setting.h"

namespace {
// The English module, beside the program, and where its resources are mounted.
constexpr char kEnglishModuleFile[] = "english.rcc";
const QString kEnglishMountRoot = QStringLiteral("/english");
}  // namespace

CTimerApp::CTimerApp(IMessageBox& messageBox, CRegistryStore& registry, IDesktopLauncher& launcher,
                     IDesktopNotifier& notifier, QString strProgramDir)
    : m_rMessageBox(messageBox),
      m_rRegistry(registry),
      m_rLauncher(launcher),
      m_rNotifier(notifier),
      m_strProgramDir(std::move(strProgramDir)) {}

CTimerApp::~CTimerApp() {
    g_hLanguageDll.reset();
}

bool CTimerApp::LoadLanguageModule() {
    const QString strFile = QString::fromLatin1(kEnglishModuleFile);
    g_hLanguageDll = CResourceModule::Load(m_strProgramDir + '/' + strFile, kEnglishMountRoot);
    if (!g_hLanguageDll) {
        // Still the built-in table, so the caption is the built-in one.
        m_rMessageBox.Show(nullptr, QStringLiteral("%1 not found!").arg(strFile),
                           LoadText(TextId::CaptionError), MB_OK);
        return false;
    }
    return true;
}

void CTimerApp::SetCommand(const CommandLine& command, const QString& strSocketPath) {
    m_command = command;
    m_strSocketPath = strSocketPath;
}

bool CTimerApp::InitInstance() {
    // Taken first, so that of two starts at once one window opens and the other hands its
    // command over. A message box of the start-up runs the event loop before the window is
    // there: what comes meanwhile is told the window is not ready.
    CCommandHandler* pHandler = nullptr;
    auto pServer = std::make_unique<CInstanceServer>([&pHandler](const QByteArray& request) {
        return pHandler != nullptr ? pHandler->Serve(request)
                                   : EncodeReply(CCommandHandler::NotReady());
    });
    if (!m_strSocketPath.isEmpty()) {
        if (const std::optional<int> nExitCode =
                ListenOrHandOver(*pServer, m_command, m_strSocketPath)) {
            m_nExitCode = *nExitCode;
            return false;
        }
    }
    g_nLanguage = ReadLanguageSetting(m_rRegistry, m_rMessageBox);
    if (g_nLanguage == 0) {
        return false;
    }
    if (g_nLanguage == LanguageEnglish && !LoadLanguageModule()) {
        return false;
    }
    MapWindowsFontFaces();
    CModuleDialogs dialogs(m_rMessageBox, m_rLauncher, &MakeGstMusicPlayer);
    const CKernelBootClock clock;
    CTimerDlg dlg(TimerServices{m_rMessageBox, m_rRegistry, m_rLauncher, dialogs, &MakeAlertPlayer,
                                ProgramSoundCheck(), clock, &CQtRepeatingTimer::Make, m_rNotifier});
    // Only tests shorten the snooze, so that an end-to-end run need not wait five minutes.
    if (const int nSeconds = qEnvironmentVariableIntValue("VORLANE_SNOOZE_SECONDS"); nSeconds > 0) {
        dlg.Engine().SetSnoozeSeconds(nSeconds);
    }
    CCommandHandler handler(dlg);
    pHandler = &handler;
    if (m_command.action == CommandLine::Action::Start) {
        // Once the window is set up, and from its own event loop rather than from inside the
        // set-up; a window that fails its set-up runs nothing.
        QObject::connect(
            &dlg, &CTimerDlg::Ready, &dlg, [&handler, this] { PrintReply(handler.Run(m_command)); },
            Qt::QueuedConnection);
    }
    dlg.DoModal();
    // Gone before the window's teardown, so that a start meanwhile opens a window of its own
    // rather than asking this one, which can no longer show anything.
    pServer.reset();
    m_nExitCode = dlg.QuitCode();
    return false;
}

int CTimerApp::ExitInstance() {
    return m_nExitCode;
}
