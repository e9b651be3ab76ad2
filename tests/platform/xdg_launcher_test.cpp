#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "path_programs.h"
#include "platform/xdg_launcher.h"
#include "wait_for.h"

namespace {

// Asked about a scheme, xdg-mime writes down the question before it answers.
constexpr const char* kRecordQuestion = "printf '%s|' \"$@\" > \"${0%/*}/asked\"";

constexpr const char* kRecordLaunch = CPathPrograms::kRecordLaunch;
constexpr QFile::Permissions kRunnable = CPathPrograms::kRunnable;

const QString kAddress = QStringLiteral("https://vorlane.example.org/?a=1&b=$(touch pwned);x");

// Stand-ins for the desktop's launchers and its handler table: real programs, alone on PATH.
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

    CPathPrograms m_programs;
    CXdgLauncher m_launcher;
};

TEST_F(XdgLauncher, PassesTheAddressAsOneArgumentWithoutAShell) {
    Program("xdg-mime", "echo firefox.desktop");
    Program("xdg-open", kRecordLaunch);
    // What a shell would run for the address: proof if the address were ever evaluated.
    Program("touch", ": > \"${0%/*}/pwned\"");
    EXPECT_GT(m_launcher.OpenWithDefaultHandler(kAddress), 32);
    EXPECT_EQ(Launched(), kAddress.toUtf8() + "|");
    EXPECT_FALSE(Exists("pwned"));
}

TEST_F(XdgLauncher, AsksForTheSchemesHandlerBeforeOpening) {
    struct Case {
        const char* szWhat;
        const char* szMime;  // the stand-in's answer after recording; nullptr: no xdg-mime
        QString strTarget;
        int nExpected;
        const char* szAsked;  // nullptr: xdg-mime must not be asked
    };
    const Case cases[] = {
        {"a registered handler", "echo firefox.desktop", QStringLiteral("https://a.example/"),
         LAUNCH_STARTED, "query|default|x-scheme-handler/https|"},
        {"a scheme in capitals", "echo thunderbird.desktop",
         QStringLiteral("MAILTO:someone@example.org"), LAUNCH_STARTED,
         "query|default|x-scheme-handler/mailto|"},
        {"nothing registered", "", QStringLiteral("https://a.example/"), LAUNCH_NO_ASSOCIATION,
         "query|default|x-scheme-handler/https|"},
        {"only blanks answered", "echo '  '", QStringLiteral("gopher://a.example/"),
         LAUNCH_NO_ASSOCIATION, "query|default|x-scheme-handler/gopher|"},
        {"no scheme", "echo firefox.desktop", QStringLiteral("vorlane.example.org/page"),
         LAUNCH_NO_ASSOCIATION, nullptr},
        {"no xdg-mime to ask", nullptr, QStringLiteral("https://a.example/"), LAUNCH_STARTED,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        QFile::remove(m_programs.Path("xdg-mime"));
        QFile::remove(m_programs.Path("asked"));
        QFile::remove(m_programs.Path("launched"));
        if (c.szMime != nullptr) {
            Program("xdg-mime", QByteArray(kRecordQuestion) + "\n" + c.szMime);
        }
        Program("xdg-open", kRecordLaunch);

        const int nResult = m_launcher.OpenWithDefaultHandler(c.strTarget);
        EXPECT_EQ(nResult, c.nExpected);
        // The question is answered before anything is launched, so it is on disk by now.
        if (c.szAsked == nullptr) {
            EXPECT_FALSE(Exists("asked"));
        } else {
            EXPECT_EQ(Read("asked"), c.szAsked);
        }
        if (c.nExpected == LAUNCH_STARTED) {
            EXPECT_EQ(Launched(), c.strTarget.toUtf8() + "|");
        } else {
            // Refused before xdg-open was started, so nothing can be on its way.
            EXPECT_FALSE(Exists("launching") || Exists("launched"));
        }
    }
}

TEST_F(XdgLauncher, TheBrowserOpensAnyAddressWithoutAskingForAHandler) {
    Program("xdg-mime", kRecordQuestion);  // nothing registered, were it asked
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
        Program("xdg-mime", "echo firefox.desktop");
        Program(c.szProgram, kRecordLaunch, kRunnable, c.interpreter);

        const int nResult = c.bViaBrowser ? m_launcher.OpenInWebBrowser(kAddress)
                                          : m_launcher.OpenWithDefaultHandler(kAddress);
        EXPECT_EQ(nResult, LAUNCH_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(Exists("launching") || Exists("launched"));
}

// Without an execute bit even root may not run a file, so this holds for every user.
TEST_F(XdgLauncher, ALauncherThatMayNotBeRunIsAccessDenied) {
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
    Program("xdg-mime", "echo firefox.desktop");
    Program("xdg-open", kRecordLaunch, readOnly);
    Program("x-www-browser", kRecordLaunch, readOnly);
    EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress), LAUNCH_ACCESS_DENIED);
    EXPECT_EQ(m_launcher.OpenInWebBrowser(kAddress), LAUNCH_ACCESS_DENIED);

    // One that may be run, later on PATH, is the one used.
    QTemporaryDir later;
    QFile::copy(m_programs.Path("xdg-open"), later.filePath("xdg-open"));
    QFile::setPermissions(later.filePath("xdg-open"), kRunnable);
    qputenv("PATH",
            (QFileInfo(m_programs.Path("xdg-open")).path() + QDir::listSeparator() + later.path())
                .toUtf8());
    EXPECT_EQ(m_launcher.OpenWithDefaultHandler(kAddress), LAUNCH_STARTED);
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(later.filePath("launched")); }));
}

}  // namespace
