#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/timer_app.h"
#include "controls.h"
#include "countdown/timer_dlg.h"
#include "platform/registry_store.h"
#include "program_folder.h"
#include "recording_launcher.h"
#include "recording_message_box.h"
#include "recording_notifier.h"
#include "test_files.h"
#include "test_paths.h"
#include "text/language.h"

namespace {

// Runs InitInstance with the store holding a given language and closes the main window as
// soon as it is up, noting what it showed.
class TimerApp : public ::testing::Test {
  protected:
    void StoreLanguage(const char* value) {
        ASSERT_TRUE(WriteLanguageStore(m_dir.filePath(QStringLiteral("registry.reg")), value));
    }
    // Returns the start button's tooltip of the window that ran, or "" when none ran.
    QString Run(const QString& strProgramDir) {
        QString strStartTip;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget* pWindow : QApplication::topLevelWidgets()) {
                auto* pDlg = qobject_cast<CTimerDlg*>(pWindow);
                if (pDlg != nullptr && pDlg->isVisible()) {
                    strStartTip = Control<QPushButton>(*pDlg, IDC_START_STOP)->toolTip();
                    pDlg->reject();
                }
            }
        });
        watcher.start();
        CRegistryStore registry(m_dir.filePath(QStringLiteral("registry.reg")));
        {
            CTimerApp app(m_messages, registry, m_launcher, m_notifier, strProgramDir);
            EXPECT_FALSE(app.InitInstance());
            m_bEnglishWasActive = g_hLanguageDll != nullptr;
            EXPECT_EQ(app.ExitInstance(), 0);
        }
        EXPECT_EQ(g_hLanguageDll, nullptr);
        return strStartTip;
    }

    CProgramFolder m_folder;
    QTemporaryDir m_dir;
    CRecordingMessageBox m_messages;
    CRecordingLauncher m_launcher;
    CRecordingNotifier m_notifier;
    bool m_bEnglishWasActive = false;
};

TEST_F(TimerApp, FirstStartRunsInEnglish) {
    EXPECT_EQ(Run(PathIn(kProgramDir)), "Start countdown");
    EXPECT_TRUE(m_bEnglishWasActive);
    EXPECT_EQ(g_nLanguage, LanguageEnglish);
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

TEST_F(TimerApp, ChineseAndUnknownLanguagesRunBuiltInWithoutTheEnglishFile) {
    for (const char* value : {"\"Language\"=dword:00000001", "\"Language\"=dword:00000005"}) {
        StoreLanguage(value);
        EXPECT_EQ(Run(m_dir.path()), "开始倒计时") << value;
        EXPECT_FALSE(m_bEnglishWasActive);
    }
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

TEST_F(TimerApp, MissingEnglishFileEndsWithoutAWindow) {
    StoreLanguage("\"Language\"=dword:00000002");
    EXPECT_EQ(Run(m_dir.path()), "");
    EXPECT_TRUE(m_messages.ShowedOnly("english.rcc not found!", "错误", 0));
}

TEST_F(TimerApp, CorruptEnglishFileCountsAsMissing) {
    StoreLanguage("\"Language\"=dword:00000002");
    ASSERT_TRUE(
        WriteWholeFile(m_dir.filePath(QStringLiteral("english.rcc")), "not a resource file"));
    EXPECT_EQ(Run(m_dir.path()), "");
    EXPECT_TRUE(m_messages.ShowedOnly("english.rcc not found!", "错误", 0));
}

TEST_F(TimerApp, UnusableSoundFolderEndsWithItsExitCode) {
    // A folder that the read test cannot reach for a reason of its own is counted, and found
    // without sounds.
    const struct {
        const char* szWhat;
        QString strLinkTarget;  // empty: no "sound" at all
        const char* szMessage;
    } cases[] = {
        {"missing", QString(), "找不到\"sound\"文件夹，请重新安装本程序。"},
        {"a loop of symbolic links", QStringLiteral("sound"),
         "\"sound\"文件夹里的内容被破坏，请重新安装本程序。"},
        {"a name too long", m_folder.Path(QString(300, QLatin1Char('x'))),
         "\"sound\"文件夹里的内容被破坏，请重新安装本程序。"},
    };
    StoreLanguage("\"Language\"=dword:00000001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        QDir(m_folder.Path(QStringLiteral("sound"))).removeRecursively();
        QFile::remove(m_folder.Path(QStringLiteral("sound")));
        if (!c.strLinkTarget.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.strLinkTarget, m_folder.Path(QStringLiteral("sound"))));
        }
        m_messages.Clear();
        CRegistryStore registry(m_dir.filePath(QStringLiteral("registry.reg")));
        CTimerApp app(m_messages, registry, m_launcher, m_notifier, m_dir.path());
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.ExitInstance(), 57665);
        EXPECT_TRUE(m_messages.ShowedOnly(QString::fromUtf8(c.szMessage), "错误", 0x40));
    }
}

TEST_F(TimerApp, UnreadableLanguageEndsWithoutAWindow) {
    StoreLanguage("\"Language\"=\"1\"");
    EXPECT_EQ(Run(PathIn(kProgramDir)), "");
    EXPECT_EQ(g_nLanguage, 0);
    EXPECT_TRUE(m_messages.ShowedOnly(
        "读取注册表失败。\n" + m_dir.filePath(QStringLiteral("registry.reg")), "错误", 0));
}

TEST_F(TimerApp, AStoredLanguageOfZeroEndsWithTheUnreadableMessage) {
    StoreLanguage("\"Language\"=dword:00000000");
    EXPECT_EQ(Run(PathIn(kProgramDir)), "");
    EXPECT_TRUE(m_messages.ShowedOnly(
        "读取注册表失败。\n" + m_dir.filePath(QStringLiteral("registry.reg")), "错误", 0));
}

}  // namespace
