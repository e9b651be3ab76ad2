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

TEST(OpenWebAddress, ShowsTheMessageForEachFailedLaunch) {
    struct Case {
        int nResult;
        const char* szMessage;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {LAUNCH_ACCESS_DENIED, "访问拒绝！"},
        {LAUNCH_OUT_OF_MEMORY, "没有足够的内存！"},
        {LAUNCH_SHARING_VIOLATION, "共享冲突。"},
        {LAUNCH_NO_ASSOCIATION, "没有默认的浏览器打开。"},
        {LAUNCH_FILE_NOT_FOUND, nullptr},
        {0, nullptr},
        {3, nullptr},
        {32, nullptr},
    };
    for (const Case& c : cases) {
        for (int bViaBrowser : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << "result " << c.nResult << ", via browser " << bViaBrowser);
            CRecordingLauncher launcher;
            launcher.m_arrResults.push_back(c.nResult);
            CRecordingMessageBox messages;
            OpenWebAddress(messages, launcher, kAddress, bViaBrowser);

            EXPECT_EQ(
                launcher.m_arrCalls,
                std::vector<QString>{(bViaBrowser != 0 ? "browser " : "default ") + kAddress});
            if (c.szMessage == nullptr) {
                EXPECT_TRUE(messages.m_arrShown.empty());
            } else {
                EXPECT_TRUE(messages.ShowedOnly(QString::fromUtf8(c.szMessage), "错误", 0));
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

const QString kMailLink = QStringLiteral("mailto:team@vorlane.example.org");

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

TEST(OpenMailLink, ShowsTheMessageForEachFailedLaunch) {
    struct Case {
        int nResult;
        const char* szMessage;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {LAUNCH_ACCESS_DENIED, "访问拒绝！"},
        {LAUNCH_OUT_OF_MEMORY, "没有足够的内存！"},
        {LAUNCH_SHARING_VIOLATION, "共享冲突。"},
        {LAUNCH_NO_ASSOCIATION, "没有默认的客户端邮件系统打开。"},
        {LAUNCH_FILE_NOT_FOUND, nullptr},
        {LAUNCH_STARTED, nullptr},
    };
    for (const Case& c : cases) {
        // Unlike a web address, an empty link is handed on too.
        for (const QString& strLink : {kMailLink, QString()}) {
            SCOPED_TRACE(testing::Message()
                         << "result " << c.nResult << ", link \"" << strLink.toStdString() << "\"");
            CRecordingLauncher launcher;
            launcher.m_arrResults.push_back(c.nResult);
            CRecordingMessageBox messages;
            OpenMailLink(messages, launcher, strLink);
            EXPECT_EQ(launcher.m_arrCalls, std::vector<QString>{"default " + strLink});
            if (c.szMessage == nullptr) {
                EXPECT_TRUE(messages.m_arrShown.empty());
            } else {
                EXPECT_TRUE(messages.ShowedOnly(QString::fromUtf8(c.szMessage), "错误", 0));
            }
        }
    }
}

}  // namespace
