#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/display_session.h"

namespace {

TEST(PreferredQtPlatform, AnXDisplayIsNamedUnlessTheUserChose) {
    const struct {
        const char* szUser;
        const char* szX11;
        const char* szChosen;
    } cases[] = {
        {"", ":0", "xcb"},      // an X11 session, or a Wayland one with XWayland
        {"", "", ""},           // Wayland without XWayland: Qt finds its way itself
        {"wayland", ":0", ""},  // the user's own choice stands
        {"offscreen", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreferredQtPlatform(c.szUser, c.szX11), QByteArray(c.szChosen))
            << c.szUser << "|" << c.szX11;
    }
}

TEST(PreferredQtPlatformTheme, TheBuiltInThemeUnlessTheUserChose) {
    EXPECT_EQ(PreferredQtPlatformTheme(""), "generic");
    EXPECT_EQ(PreferredQtPlatformTheme("gtk3"), "");
}

// Restores the variables one test changes.
class CEnvironmentGuard {
  public:
    CEnvironmentGuard() : m_saved(QProcessEnvironment::systemEnvironment()) {}
    ~CEnvironmentGuard() {
        for (const char* name : {"QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "DISPLAY"}) {
            if (m_saved.contains(name)) {
                qputenv(name, m_saved.value(name).toLocal8Bit());
            } else {
                qunsetenv(name);
            }
        }
    }
    CEnvironmentGuard(const CEnvironmentGuard&) = delete;
    CEnvironmentGuard& operator=(const CEnvironmentGuard&) = delete;

  private:
    QProcessEnvironment m_saved;
};

TEST(ChooseQtPlatform, SetsOnlyWhatTheUserLeftOpenAndForgetsItForLaterPrograms) {
    CEnvironmentGuard guard;
    qputenv("DISPLAY", ":7");
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORMTHEME", "mine");
    const QByteArrayList chosen = ChooseQtPlatform();
    EXPECT_EQ(chosen, QByteArrayList{"QT_QPA_PLATFORM"});
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORMTHEME"), "mine");

    ForgetQtPlatformChoice(chosen);
    // A program started now sees the environment as the user left it.
    QProcess child;
    child.start(QStringLiteral("/usr/bin/env"), {});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_FALSE(output.contains("QT_QPA_PLATFORM=")) << output.constData();
    EXPECT_TRUE(output.contains("QT_QPA_PLATFORMTHEME=mine\n"));
}

}  // namespace
