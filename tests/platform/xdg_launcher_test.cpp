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

// Asked about a scheme, xdg-mime writes down the question; it knows no handler.
constexpr const char* kRecordQuestion = "printf '%s|' \"$@\" > \"${0%/*}/asked\"";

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

TEST_F(XdgLauncher, PassesTheAddressAsOneArgumentWithoutAShellAndAsksNothingFirst) {
    Program("xdg-mime", kRecordQuestion);
    Program("xdg-open", kRecordLaunch);
    // What a shell would run for the address: proof if the address were ever evaluated.
    Program("touch", ": > \"${0%/*}/pwned\"");
    EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_STARTED);
    EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
    ASSERT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
    EXPECT_EQ(m_arrOutcomes, std::vector<int>{LAUNCH_STARTED});
    EXPECT_FALSE(Exists("pwned"));
    // xdg-open has fall-backs of its own when nothing is registered, so nobody asks.
    EXPECT_FALSE(Exists("asked"));
}

TEST_F(XdgLauncher, ReturnsWhileXdgOpenRunsAndReportsOnceItHasFinished) {
    Program("xdg-open", WaitForGo("running"));
    EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_STARTED);
    EXPECT_TRUE(m_arrOutcomes.empty());
    // xdg-open is under way, and with the event loop running it still has not been heard of.
    PidIn("running");
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_arrOutcomes.empty());

    Go();
    ASSERT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
    EXPECT_EQ(m_arrOutcomes, std::vector<int>{LAUNCH_STARTED});
}

TEST_F(XdgLauncher, XdgOpensExitStatusIsTheLateOutcome) {
    struct Case {
        const char* szEnd;  // how the stand-in ends after recording its argument
        int nExpected;
    };
    const Case cases[] = {
        {"exit 0", LAUNCH_STARTED},
        {"exit 1", LAUNCH_HANDLER_FAILED},
        {"exit 2", LAUNCH_FILE_NOT_FOUND},
        {"exit 3", LAUNCH_NO_ASSOCIATION},
        {"exit 4", LAUNCH_NO_ASSOCIATION},
        {"exit 5", LAUNCH_HANDLER_FAILED},
        {"kill -9 $$", LAUNCH_HANDLER_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szEnd);
        QFile::remove(m_programs.Path("launched"));
        m_arrOutcomes.clear();
        Program("xdg-open", QByteArray(kRecordLaunch) + "\n" + c.szEnd);

        EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_STARTED);
        EXPECT_TRUE(m_arrOutcomes.empty());
        EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
        ASSERT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
        EXPECT_EQ(m_arrOutcomes, std::vector<int>{c.nExpected});
    }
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
    EXPECT_TRUE(WaitFor([&] { return !m_arrOutcomes.empty(); }));
    EXPECT_EQ(m_arrOutcomes, std::vector<int>{LAUNCH_STARTED});
}

// As xdg-open does on a desktop without an opener of its own: the handler runs in the
// foreground, and xdg-open waits for it. The program quitting then ends xdg-open alone.
TEST_F(XdgLauncher, GoingAwayEndsARunningXdgOpenButNotTheHandlerItStarted) {
    Program("xdg-open", "d=\"${0%/*}\"; echo $$ > \"$d/xdg-open.pid\"; \"$d/handler\" \"$@\"");
    // Writes to the stream it was given before it records: a pipe closed behind it would end it.
    Program("handler",
            WaitForGo("handler.pid") + "\n" +
                "echo 'stand-in handler: still here after the launcher' >&2 || exit 1\n" +
                kRecordLaunch);
    auto pLauncher = std::make_unique<CXdgLauncher>();
    EXPECT_EQ(pLauncher->OpenWithDefaultHandler(kAddress, RecordOutcome()), LAUNCH_STARTED);
    // xdg-open wrote its pid before it started the handler.
    const pid_t nHandler = PidIn("handler.pid");
    const pid_t nXdgOpen = PidIn("xdg-open.pid");
    ASSERT_GT(nXdgOpen, 0);
    ASSERT_GT(nHandler, 0);
    // Hang-ups and Ctrl+C meant for this program's terminal do not reach the handler.
    EXPECT_NE(::getsid(nHandler), ::getsid(0));

    pLauncher.reset();
    // Ended and reaped, not left behind.
    EXPECT_EQ(::kill(nXdgOpen, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    Go();
    EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_arrOutcomes.empty());
}

}  // namespace
