#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>
#include <vector>

#include "path_programs.h"
#include "platform/xdg_launcher.h"
#include "test_files.h"
#include "wait_for.h"

namespace {

// Asked about a scheme, xdg-mime writes down the question, renamed into place so that a file
// that is there is complete, then answers as the rest of its script says.
constexpr const char* kRecordQuestion =
    "d=\"${0%/*}\"; printf '%s|' \"$@\" > \"$d/asking\"; /bin/mv \"$d/asking\" \"$d/asked\"";
// A desktop on which the scheme has a handler.
const QByteArray kKnowsAHandler = QByteArray(kRecordQuestion) + "\necho browser.desktop";

// Writes its pid to the file named, renamed into place, then holds until the test creates "go"
// (or a minute has passed, which only ends a broken test).
QByteArray WaitForGo(const QByteArray& running) {
    return "d=\"${0%/*}\"; echo $$ > \"$d/" + running + ".tmp\"; /bin/mv \"$d/" + running +
           ".tmp\" \"$d/" + running + "\"; n=0\n" +
           "while [ ! -e \"$d/go\" ] && [ $n -lt 1200 ]; do /bin/sleep 0.05; n=$((n + 1)); done\n" +
           "[ -e \"$d/go\" ] || exit 9";
}

constexpr const char* kRecordLaunch = CPathPrograms::kRecordLaunch;
constexpr QFile::Permissions kRunnable = CPathPrograms::kRunnable;

// Spaces, both quotes, a semicolon and a command substitution: all of it must arrive as written.
const QString kAddress =
    QStringLiteral("https://vorlane.example.org/?a=1&b=$(touch pwned);x 'single' \"double\"");

// Stand-ins for the desktop's launchers: real programs, alone on PATH.
class XdgLauncher : public ::testing::Test {
  protected:
    void Program(const QString& strName, const QByteArray& body,
                 QFile::Permissions permissions = kRunnable,
                 const QByteArray& interpreter = "#!/bin/sh") {
        ASSERT_TRUE(m_programs.Program(strName, body, permissions, interpreter));
    }
    bool Exists(const char* szName) const { return m_programs.Exists(szName); }
    QByteArray Read(const char* szName) const { return m_programs.Read(szName); }
    QByteArray Launched() const { return m_programs.Launched(); }
    void Go() const { ASSERT_TRUE(WriteWholeFile(m_programs.Path("go"), "")); }
    // A pid a stand-in wrote down under the given name, once it has.
    pid_t PidIn(const char* szName) const {
        EXPECT_TRUE(WaitFor([&] { return Exists(szName); }));
        return static_cast<pid_t>(Read(szName).trimmed().toInt());
    }

    LaunchOutcome RecordOutcome() {
        return [this](int nResult) { m_arrOutcomes.push_back(nResult); };
    }

    CPathPrograms m_programs;
    std::vector<int> m_arrOutcomes;
    CXdgLauncher m_launcher;
};

TEST_F(XdgLauncher, AsksForTheSchemesHandlerThenPassesTheAddressAsOneArgumentWithoutAShell) {
    struct Case {
        QString strTarget;
        QByteArray question;
    };
    const Case cases[] = {
        {kAddress, "query|default|x-scheme-handler/https|"},
        {QStringLiteral("MailTo:team@vorlane.example.org?subject=a b;c"),
         "query|default|x-scheme-handler/mailto|"},
    };
    Program("xdg-mime", kKnowsAHandler);
    Program("xdg-open", kRecordLaunch);
    // What a shell would run for the address: proof if the address were ever evaluated.
    Program("touch", ": > \"${0%/*}/pwned\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.toStdString());
        QFile::remove(m_programs.Path("launched"));
        m_arrOutcomes.clear();
        EXPECT_EQ(m_launcher.OpenWithDefaultHandler(c.strTarget, RecordOutcome()), LAUNCH_ASKING);
        ASSERT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
        EXPECT_EQ(m_arrOutcomes, std::vector<int>{LAUNCH_STARTED});
        EXPECT_EQ(Read("asked"), c.question);
        EXPECT_EQ(Launched(), c.strTarget.toUtf8() + "|");
    }
    EXPECT_FALSE(Exists("pwned"));
}

TEST_F(XdgLauncher, ReturnsWhileTheDesktopIsAskedAndLaunchesOnceItHasAnswered) {
    Program("xdg-mime", WaitForGo("asking") + "\necho browser.desktop");
    Program("xdg-open", kRecordLaunch);
    EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_ASKING);
    // The question is under way, and with the event loop running nothing has been launched.
    PidIn("asking");
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_arrOutcomes.empty());
    EXPECT_FALSE(Exists("launching") || Exists("launched"));

    Go();
    ASSERT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
    EXPECT_EQ(m_arrOutcomes, std::vector<int>{LAUNCH_STARTED});
    EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
}

// Only an answer of nothing at all means that no handler exists. A question that could not be
// answered leaves it to xdg-open, whose own fall-backs may still find a browser; and xdg-open's
// exit status, "the action failed" included, is never heard of.
TEST_F(XdgLauncher, OnlyAnEmptyAnswerIsNoHandlerAndXdgOpensExitNeverCounts) {
    struct Case {
        const char* szWhat;
        QByteArray asker;  // xdg-mime, or an empty text for none on PATH
        QFile::Permissions askerPermissions;
        int nExpected;
    };
    const QFile::Permissions notRunnable = QFile::ReadOwner | QFile::WriteOwner;
    const Case cases[] = {
        {"a handler named", kKnowsAHandler, kRunnable, LAUNCH_STARTED},
        {"an empty answer", kRecordQuestion, kRunnable, LAUNCH_NO_ASSOCIATION},
        {"blank lines only", QByteArray(kRecordQuestion) + "\necho; echo '  '", kRunnable,
         LAUNCH_NO_ASSOCIATION},
        {"xdg-mime failing", QByteArray(kRecordQuestion) + "\nexit 4", kRunnable, LAUNCH_STARTED},
        {"xdg-mime crashing", QByteArray(kRecordQuestion) + "\nkill -9 $$", kRunnable,
         LAUNCH_STARTED},
        {"xdg-mime that may not be run", kRecordQuestion, notRunnable, LAUNCH_STARTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        for (const char* szFile : {"launched", "asked", "xdg-mime"}) {
            QFile::remove(m_programs.Path(szFile));
        }
        m_arrOutcomes.clear();
        Program("xdg-mime", c.asker, c.askerPermissions);
        // "The action failed", the status that once passed for having no handler.
        Program("xdg-open", QByteArray(kRecordLaunch) + "\nexit 4");

        EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_ASKING);
        ASSERT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
        EXPECT_EQ(m_arrOutcomes, std::vector<int>{c.nExpected});
        if (c.nExpected == LAUNCH_STARTED) {
            EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
        } else {
            EXPECT_FALSE(Exists("launching") || Exists("launched"));
        }
    }
    // Whatever xdg-open's end, nothing more comes of it.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_arrOutcomes.size(), 1u);
}

TEST_F(XdgLauncher, WithNothingToAskOrNobodyToAskXdgOpenStartsAtOnce) {
    struct Case {
        const char* szWhat;
        QString strTarget;
        bool bAsker;
    };
    const Case cases[] = {
        {"no xdg-mime", kAddress, false},
        {"no scheme", QString(), true},
        {"no scheme but a colon later", QStringLiteral("team@vorlane.example.org:25"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        QFile::remove(m_programs.Path("launched"));
        QFile::remove(m_programs.Path("xdg-mime"));
        if (c.bAsker) {
            Program("xdg-mime", kRecordQuestion);
        }
        Program("xdg-open", kRecordLaunch);
        EXPECT_EQ(m_launcher.OpenWithDefaultHandler(c.strTarget, RecordOutcome()), LAUNCH_STARTED);
        EXPECT_EQ(Launched(), c.strTarget.toUtf8() + "|");
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_arrOutcomes.empty());
    EXPECT_FALSE(Exists("asked"));
}

TEST_F(XdgLauncher, TheBrowserOpensAnyAddressWithoutAskingForAHandler) {
    Program("xdg-mime", kRecordQuestion);
    Program("x-www-browser", kRecordLaunch);
    EXPECT_EQ(m_launcher.OpenInWebBrowser(kAddress), LAUNCH_STARTED);
    EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
    EXPECT_FALSE(Exists("asked"));
}

TEST_F(XdgLauncher, ProgramsThatAreNotThereOrCannotStartAreNotFound) {
    struct Case {
        const char* szWhat;
        const char* szProgram;  // the one launcher on PATH
        QByteArray interpreter;
        bool bViaBrowser;
    };
    const Case cases[] = {
        {"no xdg-open", "x-www-browser", "#!/bin/sh", false},
        {"no x-www-browser", "xdg-open", "#!/bin/sh", true},
        {"xdg-open cannot start", "xdg-open", "#!/nonexistent/sh", false},
        {"x-www-browser cannot start", "x-www-browser", "#!/nonexistent/sh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        QFile::remove(m_programs.Path("xdg-open"));
        QFile::remove(m_programs.Path("x-www-browser"));
        Program(c.szProgram, kRecordLaunch, kRunnable, c.interpreter);

        const int nResult = c.bViaBrowser
                                ? m_launcher.OpenInWebBrowser(kAddress)
                                : m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome());
        EXPECT_EQ(nResult, LAUNCH_FILE_NOT_FOUND);
    }
    // A launch refused at once has nothing left to report.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_arrOutcomes.empty());
    EXPECT_FALSE(Exists("launching") || Exists("launched"));
}

// Without an execute bit even root may not run a file, so this holds for every user.
TEST_F(XdgLauncher, ALauncherThatMayNotBeRunIsAccessDenied) {
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
    Program("xdg-open", kRecordLaunch, readOnly);
    Program("x-www-browser", kRecordLaunch, readOnly);
    EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_ACCESS_DENIED);
    EXPECT_EQ(m_launcher.OpenInWebBrowser(kAddress), LAUNCH_ACCESS_DENIED);

    // One that may be run, later on PATH, is the one used.
    QTemporaryDir later;
    QFile::copy(m_programs.Path("xdg-open"), later.filePath("xdg-open"));
    QFile::setPermissions(later.filePath("xdg-open"), kRunnable);
    qputenv("PATH",
            (QFileInfo(m_programs.Path("xdg-open")).path() + QDir::listSeparator() + later.path())
                .toUtf8());
    EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_STARTED);
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(later.filePath("launched")); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_arrOutcomes.empty());
}

// As xdg-open does on a desktop without an opener of its own: the handler runs in the
// foreground, and xdg-open waits for it, for as long as the user keeps the browser open. The
// launch has come out well by then, and neither the browser's end nor this program's reaches it.
TEST_F(XdgLauncher, AnXdgOpenThatWaitsForItsBrowserIsNeitherWaitedForNorEnded) {
    Program("xdg-mime", kKnowsAHandler);
    Program("xdg-open",
            "d=\"${0%/*}\"; echo $$ > \"$d/xdg-open.pid\"; \"$d/handler\" \"$@\"; exit 4");
    // Writes to the stream it was given before it records: a pipe closed behind it would end it.
    Program("handler",
            WaitForGo("handler.pid") + "\n" +
                "echo 'stand-in handler: still here after the launcher' >&2 || exit 1\n" +
                kRecordLaunch);
    auto pLauncher = std::make_unique<CXdgLauncher>();
    EXPECT_EQ(pLauncher->OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_ASKING);
    // xdg-open wrote its pid before it started the handler.
    const pid_t nHandler = PidIn("handler.pid");
    const pid_t nXdgOpen = PidIn("xdg-open.pid");
    ASSERT_GT(nXdgOpen, 0);
    ASSERT_GT(nHandler, 0);
    ASSERT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
    EXPECT_EQ(m_arrOutcomes, std::vector<int>{LAUNCH_STARTED});
    EXPECT_EQ(::kill(nXdgOpen, 0), 0);
    // Hang-ups and Ctrl+C meant for this program's terminal do not reach the handler.
    EXPECT_NE(::getsid(nHandler), ::getsid(0));

    pLauncher.reset();
    EXPECT_EQ(::kill(nXdgOpen, 0), 0);
    Go();
    EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
    QCoreApplication::processEvents();
    EXPECT_EQ(m_arrOutcomes, std::vector<int>{LAUNCH_STARTED});
}

// The program quitting while the desktop is still being asked ends the question, and with it
// the launch that was waiting for its answer.
TEST_F(XdgLauncher, GoingAwayWhileAskingEndsTheQuestionAndLaunchesNothing) {
    Program("xdg-mime", WaitForGo("asking") + "\necho browser.desktop");
    Program("xdg-open", kRecordLaunch);
    auto pLauncher = std::make_unique<CXdgLauncher>();
    EXPECT_EQ(pLauncher->OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_ASKING);
    const pid_t nAsker = PidIn("asking");
    ASSERT_GT(nAsker, 0);

    pLauncher.reset();
    // Ended and reaped, not left behind.
    EXPECT_EQ(::kill(nAsker, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    Go();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_arrOutcomes.empty());
    EXPECT_FALSE(Exists("launching") || Exists("launched"));
}

}  // namespace
