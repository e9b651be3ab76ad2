#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/desktop_launcher.h"
#include "recording_message_box.h"
#include "ui/web_links.h"

namespace {

// The desktop's answers on demand: what a real desktop gives only when it is broken or full.
class CScriptedLauncher final : public IDesktopLauncher {
  public:
    struct Call {
        QString strMethod;
        QString strArgument;
    };

    int OpenWithDefaultHandler(const QString& strTarget) override {
        return Record(QStringLiteral("handler"), strTarget);
    }
    int OpenInWebBrowser(const QString& strAddress) override {
        return Record(QStringLiteral("browser"), strAddress);
    }

    std::vector<Call> m_arrCalls;
    std::deque<int> m_arrResults;

  private:
    int Record(const QString& strMethod, const QString& strArgument) {
        m_arrCalls.push_back({strMethod, strArgument});
        if (m_arrResults.empty()) {
            return LAUNCH_STARTED;
        }
        const int nResult = m_arrResults.front();
        m_arrResults.pop_front();
        return nResult;
    }
};

const QString kAddress = QStringLiteral("https://vorlane.example.org/?a=1&b=2");

TEST(OpenWebAddress, ShowsTheMessageForEachLaunchOutcome) {
    struct Case {
        int nResult;
        const char* szMessage;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {LAUNCH_STARTED, nullptr},
        {33, nullptr},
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
            CScriptedLauncher launcher;
            launcher.m_arrResults.push_back(c.nResult);
            CRecordingMessageBox messages;
            OpenWebAddress(messages, launcher, kAddress, bViaBrowser);

            ASSERT_EQ(launcher.m_arrCalls.size(), 1u);
            EXPECT_EQ(launcher.m_arrCalls[0].strMethod, bViaBrowser != 0 ? "browser" : "handler");
            EXPECT_EQ(launcher.m_arrCalls[0].strArgument, kAddress);
            if (c.szMessage == nullptr) {
                EXPECT_TRUE(messages.m_arrShown.empty());
                continue;
            }
            ASSERT_EQ(messages.m_arrShown.size(), 1u);
            EXPECT_EQ(messages.m_arrShown[0].strText, QString::fromUtf8(c.szMessage));
            EXPECT_EQ(messages.m_arrShown[0].strCaption, "错误");
            EXPECT_EQ(messages.m_arrShown[0].nStyle, 0u);
            EXPECT_EQ(messages.m_arrShown[0].pOwner, nullptr);
        }
    }
}

TEST(OpenWebAddress, AnEmptyAddressLaunchesNothing) {
    for (int bViaBrowser : {0, 1}) {
        CScriptedLauncher launcher;
        CRecordingMessageBox messages;
        OpenWebAddress(messages, launcher, QString(), bViaBrowser);
        EXPECT_TRUE(launcher.m_arrCalls.empty()) << "via browser " << bViaBrowser;
        EXPECT_TRUE(messages.m_arrShown.empty()) << "via browser " << bViaBrowser;
    }
}

}  // namespace
