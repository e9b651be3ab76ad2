#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "module_guard.h"
#include "platform/clipboard.h"
#include "recording_message_box.h"
#include "ui/clipboard_copy.h"

namespace {

const QString kAddress = QStringLiteral("https://vorlane.example.org/pay/alipay");

QClipboard* Clipboard() {
    return QGuiApplication::clipboard();
}

TEST(CopyToClipboard, PutsTheTextOnTheClipboardAndSaysSo) {
    Clipboard()->setText(QStringLiteral("before"));
    CRecordingMessageBox messages;
    CopyToClipboard(messages, kAddress);
    EXPECT_EQ(Clipboard()->text(), kAddress);
    EXPECT_TRUE(messages.ShowedOnly(
        "成功复制到剪贴板，打开浏览器后，直接粘贴到地址栏即可。感谢您的捐助！", "复制成功", 0));

    // The text ends at a null character, as the clipboard's text format does.
    messages.Clear();
    CopyToClipboard(messages, kAddress + QChar(u'\0') + QStringLiteral("tail"));
    EXPECT_EQ(Clipboard()->text(), kAddress);
    EXPECT_EQ(messages.m_arrShown.size(), 1u);
}

TEST(CopyToClipboard, SpeaksTheModulesLanguage) {
    CEnglishModuleGuard english;
    ASSERT_TRUE(english.IsLoaded());
    CRecordingMessageBox messages;
    CopyToClipboard(messages, kAddress);
    EXPECT_TRUE(
        messages.ShowedOnly("Copied to the clipboard. Open a browser and paste it into the "
                            "address bar. Thank you for your donation!",
                            "Copied", 0));
}

// A clipboard a desktop cannot be made to give on demand: one another program holds, or one
// that lets go of what it was given.
class CStubbornClipboard final : public IClipboard {
  public:
    explicit CStubbornClipboard(bool bAvailable) : m_bAvailable(bAvailable) {}
    bool IsAvailable() override { return m_bAvailable; }
    void SetText(const QString& strText) override { m_arrSet.push_back(strText); }
    QString Text() override { return QStringLiteral("someone else's"); }

    bool m_bAvailable;
    std::vector<QString> m_arrSet;
};

TEST(CopyToClipboard, AClipboardThatCannotBeHadOrKeptIsAnErrorNotASuccess) {
    for (bool bAvailable : {false, true}) {
        SCOPED_TRACE(bAvailable ? "available, does not keep the text" : "not available");
        Clipboard()->setText(QStringLiteral("before"));
        CStubbornClipboard clipboard(bAvailable);
        CRecordingMessageBox messages;
        CopyToClipboard(messages, clipboard, kAddress);
        EXPECT_TRUE(messages.ShowedOnly("复制到剪贴板出错。", "错误", 0));
        // Nothing is emptied before the clipboard is known to be ours.
        EXPECT_EQ(clipboard.m_arrSet.size(), bAvailable ? 1u : 0u);
        EXPECT_EQ(Clipboard()->text(), "before");
    }
}

}  // namespace
