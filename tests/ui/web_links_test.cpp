#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "path_programs.h"
#include "platform/desktop_launcher.h"
#include "platform/xdg_launcher.h"
#include "recording_launcher.h"
#include "recording_message_box.h"
#include "ui/web_links.h"

namespace {

const QString kAddress = QStringLiteral("https://vorlane.example.org/?a=1&b=2");
const QString kMailLink = QStringLiteral("mailto:team@vorlane.example.org");

TEST(OpenWebAddress, OpensTheAddressWithTheDesktopsHandlerAndSaysNothing) {
    CPathPrograms programs;
    ASSERT_TRUE(programs.Program("xdg-mime", "echo firefox.desktop"));
    ASSERT_TRUE(programs.Program("xdg-open", CPathPrograms::kRecordLaunch));
    CXdgLauncher launcher;
    CRecordingMessageBox messages;
    OpenWebAddress(messages, launcher, kAddress, 0);
    EXPECT_EQ(programs.Launched(), kAddress.toUtf8() + "|");
    EXPECT_TRUE(messages.m_arrShown.empty());
}

TEST(WebAndMailLinks, EachFailedLaunchShowsItsMessage) {
    struct Case {
        int nResult;
        const char* szWebMessage;   // nullptr: nothing shown
        const char* szMailMessage;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {LAUNCH_ACCESS_DENIED, "访问拒绝！", "访问拒绝！"},
        {LAUNCH_OUT_OF_MEMORY, "没有足够的内存！", "没有足够的内存！"},
        {LAUNCH_SHARING_VIOLATION, "共享冲突。", "共享冲突。"},
        {LAUNCH_NO_ASSOCIATION, "没有默认的浏览器打开。", "没有默认的客户端邮件系统打开。"},
        {LAUNCH_FILE_NOT_FOUND, nullptr, nullptr},
        {0, nullptr, nullptr},
        {3, nullptr, nullptr},
        {32, nullptr, nullptr},
    };
    // A web address by the desktop's handler or the browser, and a mail link (which, unlike a
    // web address, is handed on even when empty).
    struct Way {
        const char* szWhat;
        QString strCall;
        bool bMail;
        void (*pfnOpen)(IMessageBox&, IDesktopLauncher&);
    };
    const Way ways[] = {
        {"web", "default " + kAddress, false,
         [](IMessageBox& box, IDesktopLauncher& launcher) {
             OpenWebAddress(box, launcher, kAddress, 0);
         }},
        {"web via browser", "browser " + kAddress, false,
         [](IMessageBox& box, IDesktopLauncher& launcher) {
             OpenWebAddress(box, launcher, kAddress, 1);
         }},
        {"mail", "default " + kMailLink, true,
         [](IMessageBox& box, IDesktopLauncher& launcher) {
             OpenMailLink(box, launcher, kMailLink);
         }},
        {"empty mail link", QStringLiteral("default "), true,
         [](IMessageBox& box, IDesktopLauncher& launcher) {
             OpenMailLink(box, launcher, QString());
         }},
    };
    for (const Case& c : cases) {
        for (const Way& way : ways) {
            SCOPED_TRACE(testing::Message() << "result " << c.nResult << ", " << way.szWhat);
            CRecordingLauncher launcher;
            launcher.m_arrResults.push_back(c.nResult);
            CRecordingMessageBox messages;
            way.pfnOpen(messages, launcher);
            EXPECT_EQ(launcher.m_arrCalls, std::vector<QString>{way.strCall});
            const char* szMessage = way.bMail ? c.szMailMessage : c.szWebMessage;
            if (szMessage == nullptr) {
                EXPECT_TRUE(messages.m_arrShown.empty());
            } else {
                EXPECT_TRUE(messages.ShowedOnly(QString::fromUtf8(szMessage), "错误", 0));
            }
        }
    }
}

TEST(OpenWebAddress, AnEmptyAddressLaunchesNothing) {
    for (int bViaBrowser : {0, 1}) {
        CRecordingLauncher launcher;
        CRecordingMessageBox messages;
        OpenWebAddress(messages, launcher, QString(), bViaBrowser);
        EXPECT_TRUE(launcher.m_arrCalls.empty()) << "via browser " << bViaBrowser;
        EXPECT_TRUE(messages.m_arrShown.empty()) << "via browser " << bViaBrowser;
    }
}

TEST(OpenMailLink, HandsTheLinkToTheMailHandlerAsOneArgument) {
    CPathPrograms programs;
    ASSERT_TRUE(programs.Program("xdg-mime", "echo thunderbird.desktop"));
    ASSERT_TRUE(programs.Program("xdg-open", CPathPrograms::kRecordLaunch));
    CXdgLauncher launcher;
    CRecordingMessageBox messages;
    OpenMailLink(messages, launcher, kMailLink + QStringLiteral("?subject=a b;c"));
    EXPECT_EQ(programs.Launched(), kMailLink.toUtf8() + "?subject=a b;c|");
    EXPECT_TRUE(messages.m_arrShown.empty());
}

TEST(OpenMailLink, WithNoHandlerRegisteredSaysThatThereIsNoMailProgram) {
    // Real stand-ins: the desktop knows no handler for the scheme.
    CPathPrograms programs;
    ASSERT_TRUE(programs.Program("xdg-mime", "exit 0"));
    ASSERT_TRUE(programs.Program("xdg-open", CPathPrograms::kRecordLaunch));
    CXdgLauncher launcher;
    CRecordingMessageBox messages;
    OpenMailLink(messages, launcher, kMailLink);
    EXPECT_TRUE(messages.ShowedOnly("没有默认的客户端邮件系统打开。", "错误", 0));
    messages.Clear();
    OpenWebAddress(messages, launcher, kAddress, 0);
    EXPECT_TRUE(messages.ShowedOnly("没有默认的浏览器打开。", "错误", 0));
    EXPECT_FALSE(programs.Exists("launched"));
}

}  // namespace
