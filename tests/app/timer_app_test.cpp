#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/language.h"
#include "app/timer_app.h"
#include "countdown/timer_dlg.h"
#include "platform/registry_store.h"
#include "program_folder.h"
#include "recording_message_box.h"

namespace {

// Runs InitInstance with the store holding a given language and closes the main window as
// soon as it is up, noting what it showed.
class TimerApp : public ::testing::Test {
  protected:
    void StoreLanguage(const char* value) {
        QFile file(m_dir.filePath(QStringLiteral("registry.reg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n") +
                   value + "\n");
    }
    // Returns the start button's tooltip of the window that ran, or "" when none ran.
    QString Run(const QString& strProgramDir) {
        QString strStartTip;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* pDlg = qobject_cast<CTimerDlg*>(QApplication::activeModalWidget())) {
                strStartTip = pDlg->findChild<QPushButton*>(QStringLiteral("1014"))->toolTip();
                pDlg->reject();
            }
        });
        watcher.start();
        CRegistryStore registry(m_dir.filePath(QStringLiteral("registry.reg")));
        {
            CTimerApp app(m_messages, registry, strProgramDir);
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
    bool m_bEnglishWasActive = false;
};

TEST_F(TimerApp, FirstStartRunsInEnglish) {
    EXPECT_EQ(Run(QStringLiteral(VORLANE_PROGRAM_DIR)), "Start countdown");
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
    ASSERT_EQ(m_messages.m_arrShown.size(), 1u);
    EXPECT_EQ(m_messages.m_arrShown[0].strText, "english.rcc not found!");
    EXPECT_EQ(m_messages.m_arrShown[0].strCaption, "错误");
    EXPECT_EQ(m_messages.m_arrShown[0].nStyle, 0u);
}

TEST_F(TimerApp, CorruptEnglishFileCountsAsMissing) {
    StoreLanguage("\"Language\"=dword:00000002");
    QFile file(m_dir.filePath(QStringLiteral("english.rcc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a resource file");
    file.close();
    EXPECT_EQ(Run(m_dir.path()), "");
    ASSERT_EQ(m_messages.m_arrShown.size(), 1u);
    EXPECT_EQ(m_messages.m_arrShown[0].strText, "english.rcc not found!");
}

TEST_F(TimerApp, UnusableSoundFolderEndsWithItsExitCode) {
    QDir(m_folder.Path(QStringLiteral("sound"))).removeRecursively();
    StoreLanguage("\"Language\"=dword:00000001");
    CRegistryStore registry(m_dir.filePath(QStringLiteral("registry.reg")));
    CTimerApp app(m_messages, registry, m_dir.path());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 57665);
    ASSERT_EQ(m_messages.m_arrShown.size(), 1u);
    EXPECT_EQ(m_messages.m_arrShown[0].strText, "找不到\"sound\"文件夹，请重新安装本程序。");
}

TEST_F(TimerApp, UnreadableLanguageEndsWithoutAWindow) {
    StoreLanguage("\"Language\"=\"1\"");
    EXPECT_EQ(Run(QStringLiteral(VORLANE_PROGRAM_DIR)), "");
    EXPECT_EQ(g_nLanguage, 0);
    ASSERT_EQ(m_messages.m_arrShown.size(), 1u);
    EXPECT_EQ(m_messages.m_arrShown[0].strText, "读取注册表失败。");
}

}  // namespace
