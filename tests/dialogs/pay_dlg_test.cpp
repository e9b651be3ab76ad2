/*
 * Checks the donation dialog from outside: each test builds it under a chosen language with a
 * recording message box and launcher, shows it, then reads its controls by numeric id. Two groups
 * of controls, one per way of paying, share the same area, and the tests compare which group is
 * visible and where it lies. Links are clicked for real, but their effects land in the recorders
 * and the clipboard, so no browser is needed. The last test grabs the painted dialog and counts
 * pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

#include "dialog_probe.h"
#include "dialogs/pay_dlg.h"
#include "platform/desktop_launcher.h"
#include "program_folder.h"
#include "recording_launcher.h"
#include "recording_message_box.h"

namespace {

// The order matters: an id is paired by index with the rectangle at the same place in an array
// such as kAlipayPlaces.
const int kAlipayGroup[] = {1046, 1047, 1022, 1048, 1049, 1024, 1050};
const int kPayPalGroup[] = {1043, 1023, 1044, 1025, 1045};

// The cast gives null when the control is not a radio button, and callers dereference the result
// unchecked, so a wrong id crashes the test instead of failing an expectation.
QRadioButton* Radio(const QWidget& dlg, int nId) {
    return qobject_cast<QRadioButton*>(ControlOf(dlg, nId));
}

// N is deduced from both arrays, so a list of places that is longer or shorter than its ids does
// not compile.
template <std::size_t N>
void ExpectGroupShown(const CPayDlg& dlg, const int (&ids)[N], const QRect (&places)[N]) {
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_TRUE(ControlOf(dlg, ids[i])->isVisible()) << ids[i];
        EXPECT_EQ(ControlOf(dlg, ids[i])->geometry(), places[i]) << ids[i];
    }
}

// A child of an unshown window also counts as not visible, so this proves something only after
// dlg.show().
template <std::size_t N>
void ExpectGroupHidden(const CPayDlg& dlg, const int (&ids)[N]) {
    for (int nId : ids) {
        EXPECT_FALSE(ControlOf(dlg, nId)->isVisible()) << nId;
    }
}

// Read against kAlipayGroup by index: the third id, 1022, belongs at {67, 150, 40, 18} and the
// fourth, 1048, at {25, 170, 450, 38}.
const QRect kAlipayPlaces[] = {{25, 130, 200, 18}, {25, 150, 40, 18}, {67, 150, 40, 18},
                               {25, 170, 450, 38}, {25, 210, 40, 18}, {67, 210, 120, 18},
                               {195, 210, 280, 18}};

TEST(PayDlgLayout, ChineseOffersAlipayOnly) {
    CInProgramFolder folder;
    CLanguageScope language(LanguageChinese);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    CPayDlg dlg(messages, launcher);
    // Taken before show(), so the later comparisons prove that showing the dialog in Chinese
    // leaves both controls where they were.
    const QRect rcLayoutHeading = ControlOf(dlg, 1036)->geometry();
    const QRect rcLayoutOK = ControlOf(dlg, 1)->geometry();
    dlg.show();

    EXPECT_EQ(dlg.windowTitle(), "捐助");
    EXPECT_EQ(dlg.frameGeometry().size(), QSize(500, 345));
    const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
    // Centred with integer division: on an 800 by 600 screen the corner is (150, 127), the half
    // pixel being dropped.
    EXPECT_EQ(dlg.frameGeometry().topLeft(),
              QPoint((rcScreen.width() - 500) / 2, (rcScreen.height() - 345) / 2));
    EXPECT_TRUE(Radio(dlg, 1041)->isChecked());
    EXPECT_TRUE(Radio(dlg, 1041)->isEnabled());
    EXPECT_FALSE(Radio(dlg, 1042)->isEnabled());
    ExpectGroupShown(dlg, kAlipayGroup, kAlipayPlaces);
    ExpectGroupHidden(dlg, kPayPalGroup);
    const QFont heading = ControlOf(dlg, 1036)->font();
    EXPECT_EQ(heading.pixelSize(), 16);
    EXPECT_TRUE(heading.bold());
    EXPECT_EQ(heading.family(), "黑体");
    EXPECT_EQ(ControlOf(dlg, 1036)->geometry(), rcLayoutHeading);
    EXPECT_EQ(ControlOf(dlg, 1)->geometry(), rcLayoutOK);
    ExpectTextsFit(dlg);

    // Pressing the selected way again lays it out again and changes nothing.
    Radio(dlg, 1041)->click();
    ExpectGroupShown(dlg, kAlipayGroup, kAlipayPlaces);
    EXPECT_TRUE(Radio(dlg, 1041)->isChecked());

    // The PayPal group has places in the Chinese layout too, reached only from code.
    dlg.OnPayPal();
    ExpectGroupHidden(dlg, kAlipayGroup);
    const QRect rcPayPal[] = {{25, 130, 200, 18},
                              {245, 130, 160, 18},
                              {25, 156, 100, 18},
                              {135, 156, 200, 18},
                              {25, 182, 200, 18}};
    ExpectGroupShown(dlg, kPayPalGroup, rcPayPal);
    ExpectTextsFit(dlg);
}

TEST(PayDlgLayout, EnglishOffersPayPalOnlyAndMovesTheHeadingAndOK) {
    CInProgramFolder folder;
    CLanguageScope language(LanguageEnglish);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    CPayDlg dlg(messages, launcher);
    dlg.show();

    EXPECT_EQ(dlg.windowTitle(), "Donate");
    EXPECT_EQ(dlg.frameGeometry().size(), QSize(500, 345));
    EXPECT_TRUE(Radio(dlg, 1042)->isChecked());
    EXPECT_FALSE(Radio(dlg, 1041)->isEnabled());
    // The same columns and sizes as in the Chinese layout, 40 pixels lower: 130, 156 and 182
    // become 170, 196 and 222.
    const QRect rcPayPal[] = {{25, 170, 200, 18},
                              {245, 170, 160, 18},
                              {25, 196, 100, 18},
                              {135, 196, 200, 18},
                              {25, 222, 200, 18}};
    ExpectGroupShown(dlg, kPayPalGroup, rcPayPal);
    ExpectGroupHidden(dlg, kAlipayGroup);
    EXPECT_EQ(ControlOf(dlg, 1036)->geometry(), QRect(25, 20, 300, 23));
    EXPECT_EQ(ControlOf(dlg, 1036)->font().pixelSize(), 18);
    EXPECT_TRUE(ControlOf(dlg, 1036)->font().bold());
    EXPECT_EQ(ControlOf(dlg, 1)->geometry(), QRect(420, 248, 38, 38));
    ExpectTextsFit(dlg);
}

TEST(PayDlgLayout, AnotherLanguageSelectsNothing) {
    CInProgramFolder folder;
    // A value for which the dialog is expected to check neither radio button, show neither group
    // and leave the heading's font alone.
    CLanguageScope language(0x7f);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    CPayDlg dlg(messages, launcher);
    const QFont layoutFont = ControlOf(dlg, 1036)->font();
    dlg.show();
    EXPECT_FALSE(Radio(dlg, 1041)->isChecked());
    EXPECT_FALSE(Radio(dlg, 1042)->isChecked());
    ExpectGroupHidden(dlg, kAlipayGroup);
    ExpectGroupHidden(dlg, kPayPalGroup);
    EXPECT_EQ(ControlOf(dlg, 1036)->font(), layoutFont);
}

TEST(PayDlgLinks, OpenInTheBrowserAndCopyTheAddressOfTheLanguagesWay) {
    const struct {
        int nLanguage;
        int nOpen;
        int nCopy;
        const char* szAddress;
        const char* szCopied;
    } cases[] = {
        {LanguageChinese, 1022, 1024, "https://vorlane.example.org/pay/alipay", "复制成功"},
        {LanguageEnglish, 1023, 1025, "https://vorlane.example.org/en/donate.html", "Copied"},
    };
    CInProgramFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLanguage);
        CLanguageScope language(c.nLanguage);
        CRecordingMessageBox messages;
        CRecordingLauncher launcher;
        CPayDlg dlg(messages, launcher);
        dlg.show();
        // A known text, so that a copy link that does nothing cannot pass on what the clipboard
        // held before.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // With this answer from the launcher, opening the link must also show exactly one message.
        launcher.m_arrResults = {LAUNCH_NO_ASSOCIATION};
        ClickLink(ControlOf(dlg, c.nOpen));
        EXPECT_EQ(launcher.m_arrCalls,
                  std::vector<QString>{QStringLiteral("browser ") + c.szAddress});
        ASSERT_EQ(messages.m_arrShown.size(), 1u);
        // Emptied so that the count after the copy click is 1 for that click alone.
        messages.Clear();

        ClickLink(ControlOf(dlg, c.nCopy));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.szAddress);
        ASSERT_EQ(messages.m_arrShown.size(), 1u);
        EXPECT_EQ(messages.m_arrShown.front().strCaption, QString::fromUtf8(c.szCopied));
    }
}

TEST(PayDlgPaint, DrawsTheLineAndDoesWithoutIt) {
    CLanguageScope language(LanguageChinese);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    for (bool bPicture : {true, false}) {
        // Declared before the dialog, so the folder exists when the dialog is built and is
        // destroyed after it.
        std::unique_ptr<CInProgramFolder> inProgramFolder;
        std::unique_ptr<CProgramFolder> emptyFolder;
        if (bPicture) {
            inProgramFolder = std::make_unique<CInProgramFolder>();
        } else {
            emptyFolder = std::make_unique<CProgramFolder>(CProgramFolder::Sounds::None);
        }
        CPayDlg dlg(messages, launcher);
        dlg.show();
        const QImage image = dlg.grab().toImage();
        const QRgb background = image.pixel(490, 5);
        int nDrawn = 0;
        // The strip holds 170 by 3 pixels, 510 in all. More than 100 differing from the background
        // counts as a drawn line, which leaves room for one thinner than the strip.
        for (int x = 300; x < 470; ++x) {
            for (int y = 42; y < 45; ++y) {
                nDrawn += image.pixel(x, y) != background ? 1 : 0;
            }
        }
        EXPECT_EQ(nDrawn > 100, bPicture) << nDrawn;
    }
}

}  // namespace
