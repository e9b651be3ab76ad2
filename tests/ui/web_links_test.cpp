#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "path_programs.h"
#include "platform/desktop_launcher.h"
#include "platform/xdg_launcher.h"
#include "recording_launcher.h"
#include "recording_message_box.h"
#include "test_files.h"
#include "ui/web_links.h"
#include "wait_for.h"

namespace {

const QString kAddress = QStringLiteral("https://vorlane.example.org/?a=1&b=2");
const QString kMailLink = QStringLiteral("mailto:team@vorlane.example.org");

// The real launcher, watched: counts the late outcomes it hands on, so that a test knows when
// one has been dealt with, whether that showed a message or not.
class CWatchedLauncher final : public IDesktopLauncher {
  public:
    int OpenWithDefaultHandler(const QString& strTarget, LaunchOutcome fnOutcome) override {
        return m_launcher.OpenWithDefaultHandler(strTarget, [this, fnOutcome](int nResult) {
            fnOutcome(nResult);
            ++m_nOutcomes;
        });
    }
    int OpenInWebBrowser(const QString& strAddress) override {
        return m_launcher.OpenInWebBrowser(strAddress);
    }

    CXdgLauncher m_launcher;
    int m_nOutcomes = 0;
};

struct Way {
    const char* szWhat;
    QString strTarget;  // reaches xdg-open exactly so
    bool bMail;
};
const Way kWays[] = {
    {"web", kAddress, false},
    {"mail", kMailLink + QStringLiteral("?subject=a b;c 'd' \"e\""), true},
};

void Open(IMessageBox& messages, IDesktopLauncher& launcher, const Way& way) {
    if (way.bMail) {
        OpenMailLink(messages, launcher, way.strTarget);
    } else {
        OpenWebAddress(messages, launcher, way.strTarget, 0);
    }
}

// xdg-mime answers the question it is asked with the handler given, or with nothing.
QByteArray Asker(const char* szHandler) {
    return QByteArray("echo '") + szHandler + "'";
}

// Whether the desktop has a handler decides, not how xdg-open ends: "the action failed" (4) or
// a missing tool (3) come from a handler that was there.
TEST(WebAndMailLinks, OnlyADesktopWithoutAHandlerSaysSo) {
    struct Case {
        const char* szHandler;
        int nExit;
        const char* szWebMessage;   // nullptr: nothing shown
        const char* szMailMessage;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {"browser.desktop", 0, nullptr, nullptr},
        {"browser.desktop", 3, nullptr, nullptr},
        {"browser.desktop", 4, nullptr, nullptr},
        {"", 0, "没有默认的浏览器打开。", "没有默认的客户端邮件系统打开。"},
    };
    for (const Case& c : cases) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(testing::Message() << "handler '" << c.szHandler << "', exit " << c.nExit
                                            << ", " << way.szWhat);
            CPathPrograms programs;
            ASSERT_TRUE(programs.Program("xdg-mime", Asker(c.szHandler)));
            ASSERT_TRUE(programs.Program("xdg-open", QByteArray(CPathPrograms::kRecordLaunch) +
                                                         "\nexit " + QByteArray::number(c.nExit)));
            CRecordingMessageBox messages;
            CWatchedLauncher launcher;
            Open(messages, launcher, way);
            // Back before the desktop has answered.
            EXPECT_EQ(launcher.m_nOutcomes, 0);
            EXPECT_TRUE(messages.m_arrShown.empty());

            ASSERT_TRUE(WaitFor([&] { return launcher.m_nOutcomes == 1; }));
            const char* szMessage = way.bMail ? c.szMailMessage : c.szWebMessage;
            if (szMessage == nullptr) {
                EXPECT_EQ(programs.Launched(), way.strTarget.toUtf8() + "|");
                // However xdg-open ends, there is nothing more to say.
                QCoreApplication::processEvents();
                EXPECT_TRUE(messages.m_arrShown.empty());
            } else {
                EXPECT_TRUE(messages.ShowedOnly(QString::fromUtf8(szMessage), "错误", 0));
                EXPECT_FALSE(programs.Exists("launched"));
            }
        }
    }
}

// Where xdg-open runs the browser in the foreground, it ends when the user closes the browser,
// minutes later, and then perhaps with "the action failed". The click has long been dealt with.
TEST(WebAndMailLinks, ABrowserInTheForegroundHoldsNothingUp) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.szWhat);
        CPathPrograms programs;
        ASSERT_TRUE(programs.Program("xdg-mime", Asker("browser.desktop")));
        ASSERT_TRUE(programs.Program(
            "xdg-open",
            QByteArray(CPathPrograms::kRecordLaunch) +
                "\nn=0; while [ ! -e \"$d/go\" ] && [ $n -lt 1200 ]; do /bin/sleep 0.05; "
                "n=$((n + 1)); done; : > \"$d/ended\"; exit 4"));
        CRecordingMessageBox messages;
        CWatchedLauncher launcher;
        Open(messages, launcher, way);
        ASSERT_TRUE(WaitFor([&] { return launcher.m_nOutcomes == 1; }));
        EXPECT_EQ(programs.Launched(), way.strTarget.toUtf8() + "|");
        EXPECT_TRUE(messages.m_arrShown.empty());
        // The browser closes while the program runs on.
        ASSERT_TRUE(WriteWholeFile(programs.Path("go"), ""));
        ASSERT_TRUE(WaitFor([&] { return programs.Exists("ended"); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(launcher.m_nOutcomes, 1);
        EXPECT_TRUE(messages.m_arrShown.empty());
    }
}

// The donation dialog's links name the browser; a desktop without that alternative still opens
// the page with the scheme's handler, or says that it has none.
TEST(OpenWebAddress, WithoutTheBrowserAlternativeTheSchemesHandlerOpensIt) {
    for (const char* szHandler : {"browser.desktop", ""}) {
        SCOPED_TRACE(testing::Message() << "handler '" << szHandler << "'");
        CPathPrograms programs;
        ASSERT_TRUE(programs.Program("xdg-mime", Asker(szHandler)));
        ASSERT_TRUE(programs.Program("xdg-open", CPathPrograms::kRecordLaunch));
        CRecordingMessageBox messages;
        CWatchedLauncher launcher;
        OpenWebAddress(messages, launcher, kAddress, 1);
        ASSERT_TRUE(WaitFor([&] { return launcher.m_nOutcomes == 1; }));
        if (*szHandler != '\0') {
            EXPECT_EQ(programs.Launched(), kAddress.toUtf8() + "|");
            EXPECT_TRUE(messages.m_arrShown.empty());
        } else {
            EXPECT_TRUE(messages.ShowedOnly("没有默认的浏览器打开。", "错误", 0));
        }
    }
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
        {LAUNCH_HANDLER_FAILED, nullptr, nullptr},
        {LAUNCH_STARTED, nullptr, nullptr},
        {LAUNCH_ASKING, nullptr, nullptr},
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
            std::vector<QString> arrCalls{way.strCall};
            // No browser alternative: the scheme's handler is tried, and here finds nothing.
            if (c.nResult == LAUNCH_FILE_NOT_FOUND && way.strCall.startsWith("browser ")) {
                arrCalls.push_back("default " + kAddress);
            }
            EXPECT_EQ(launcher.m_arrCalls, arrCalls);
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

}  // namespace
