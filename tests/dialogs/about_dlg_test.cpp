/*
 * Shows the about dialog in one language after another and checks the result by control geometry,
 * label texts and grabbed pixels. Each test sets the language and creates the recording message
 * box and launcher before the dialog, which is handed both and still uses them when a link is
 * clicked. Declared in that order, they also outlive it. Controls are looked up by numeric id, and
 * links and pointer moves are simulated, so a test needs neither a mail client nor a real mouse.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "dialog_probe.h"
#include "dialogs/about_dlg.h"
#include "icon_probe.h"
#include "platform/desktop_launcher.h"
#include "program_folder.h"
#include "recording_launcher.h"
#include "recording_message_box.h"
#include "ui/resources.h"

namespace {

// QIcon has no equality operator, so icons are compared as images rendered at one fixed size.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(32, 32)).toImage();
}

// The number of pixels in the area that differ from the dialog's background.
int DrawnPixels(const QImage& image, const QRect& rcArea, QRgb background) {
    int nDrawn = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=: a 200 by
    // 3 area gives 600 pixels.
    for (int y = rcArea.top(); y <= rcArea.bottom(); ++y) {
        for (int x = rcArea.left(); x <= rcArea.right(); ++x) {
            nDrawn += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return nDrawn;
}

TEST(AboutDlg, LaysItselfOutForTheLanguageWhenShown) {
    const struct {
        int nLanguage;
        QSize outer;
        QPoint ptOK;
        const char* szCaption;
        const char* szUpdated;
    } cases[] = {
        {LanguageChinese, {380, 270}, {300, 180}, "关于 Vorlane", "更新时间：2012年8月22日"},
        {LanguageEnglish, {360, 290}, {300, 200}, "About Vorlane", "Updated: 22 Aug 2012"},
    };
    // Paired by index with nIds below: control 1037 belongs at (85, 75), sized 50 by 16. Both
    // languages share these places; only the outer size, the OK button and the texts differ.
    const QRect rcControls[] = {{85, 75, 50, 16},   {140, 75, 80, 16},  {85, 95, 160, 16},
                                {85, 115, 160, 16}, {85, 135, 100, 16}, {190, 135, 165, 16},
                                {85, 155, 125, 16}, {215, 155, 70, 16}, {85, 175, 70, 16},
                                {160, 175, 140, 16}};
    const int nIds[] = {1037, 1035, 1040, 1041, 1042, 1023, 1038, 1022, 1039, 1024};
    CInProgramFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLanguage);
        CLanguageScope language(c.nLanguage);
        CRecordingMessageBox messages;
        CRecordingLauncher launcher;
        CAboutDlg dlg(messages, launcher);
        dlg.show();

        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.szCaption));
        EXPECT_EQ(dlg.frameGeometry().size(), c.outer);
        // The whole frame is centred, not just the client area: on a 1024 by 768 screen the
        // Chinese dialog's corner is at (322, 249).
        const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(dlg.frameGeometry().topLeft(),
                  QPoint((rcScreen.width() - c.outer.width()) / 2,
                         (rcScreen.height() - c.outer.height()) / 2));
        QWidget* pOK = ControlOf(dlg, 1);
        EXPECT_EQ(pOK->geometry(), QRect(c.ptOK, QSize(38, 38)));
        // focusWidget() names the child that has the focus within the dialog, so this holds even
        // if the desktop never activates the window.
        EXPECT_EQ(dlg.focusWidget(), pOK);
        for (std::size_t i = 0; i < std::size(nIds); ++i) {
            EXPECT_EQ(ControlOf(dlg, nIds[i])->geometry(), rcControls[i]) << nIds[i];
            EXPECT_TRUE(ControlOf(dlg, nIds[i])->isVisible()) << nIds[i];
        }
        // The name is painted, not shown by its label.
        EXPECT_FALSE(ControlOf(dlg, 1036)->isVisible());
        EXPECT_EQ(qobject_cast<QLabel*>(ControlOf(dlg, 1035))->text(), "1.4.1.0");
        EXPECT_EQ(qobject_cast<QLabel*>(ControlOf(dlg, 1040))->text(),
                  QString::fromUtf8(c.szUpdated));
        ExpectTextsFit(dlg);
    }
}

TEST(AboutDlg, AnotherLanguageKeepsTheLayoutsButtonAndHeight) {
    CInProgramFolder folder;
    CLanguageScope language(3);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    CAboutDlg dlg(messages, launcher);
    // Read before show(), which is when the dialog lays itself out for the language; afterwards
    // there would be nothing left to compare with.
    const QRect rcLayoutOK = ControlOf(dlg, 1)->geometry();
    const int nLayoutHeight = dlg.height();
    dlg.show();
    EXPECT_EQ(dlg.frameGeometry().width(), 300);
    EXPECT_EQ(dlg.height(), nLayoutHeight);
    EXPECT_EQ(ControlOf(dlg, 1)->geometry(), rcLayoutOK);
}

TEST(AboutDlg, PaintsTheLogoLineAndNameAndDoesWithoutMissingPictures) {
    CLanguageScope language(LanguageChinese);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    const QRect rcLogo(10, 20, 60, 60);
    const QRect rcLine(85, 65, 200, 3);
    const QRect rcName(82, 32, 70, 24);
    for (bool bPictures : {true, false}) {
        SCOPED_TRACE(bPictures ? "with pictures" : "without pictures");
        // Declared outside the if so that the chosen folder lasts until the dialog of this round
        // is gone.
        std::unique_ptr<CInProgramFolder> inProgramFolder;
        std::unique_ptr<CProgramFolder> emptyFolder;
        if (bPictures) {
            inProgramFolder = std::make_unique<CInProgramFolder>();
        } else {
            emptyFolder = std::make_unique<CProgramFolder>(CProgramFolder::Sounds::None);
        }
        CAboutDlg dlg(messages, launcher);
        dlg.show();
        const QImage image = dlg.grab().toImage();
        // This point lies outside the logo, line and name areas, so it gives the plain background.
        const QRgb background = image.pixel(5, 5);
        // Comparing with bPictures tests both ways: over 1000 of the logo's 3600 pixels must
        // differ with pictures, and at most 1000 without.
        EXPECT_EQ(DrawnPixels(image, rcLogo, background) > 1000, bPictures);
        EXPECT_EQ(DrawnPixels(image, rcLine, background) > 150, bPictures);
        // The name is there either way, drawn in black from its top-left corner.
        int nBlack = 0;
        for (int y = rcName.top(); y <= rcName.bottom(); ++y) {
            for (int x = rcName.left(); x <= rcName.right(); ++x) {
                // The threshold also counts the nearly black pixels of smoothed glyph edges.
                nBlack += qGray(image.pixel(x, y)) < 40 ? 1 : 0;
            }
        }
        EXPECT_GT(nBlack, 100);
        // The strip covers rows 20 to 29, just above the name's area, and must stay empty: a name
        // painted too high would show up here.
        EXPECT_EQ(DrawnPixels(image, QRect(82, 20, 70, 10), background), 0);
        // Without the program file beside it there is no version to show.
        EXPECT_EQ(qobject_cast<QLabel*>(ControlOf(dlg, 1035))->text().isEmpty(), !bPictures);
        EXPECT_TRUE(ControlOf(dlg, 1041)->isVisible());
    }
}

TEST(AboutDlg, LinksOpenTheMailAndTheEnglishHomePage) {
    CInProgramFolder folder;
    CLanguageScope language(LanguageChinese);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    CAboutDlg dlg(messages, launcher);
    dlg.show();
    // The mail link fails and the home page starts, so exactly one message is expected, the one
    // about mail.
    launcher.m_arrResults = {LAUNCH_NO_ASSOCIATION, LAUNCH_STARTED};
    ClickLink(ControlOf(dlg, 1022));
    ClickLink(ControlOf(dlg, 1024));
    // The translator's address is only shown.
    ClickLink(ControlOf(dlg, 1023));
    EXPECT_EQ(launcher.m_arrCalls,
              (std::vector<QString>{"default mailto:team@vorlane.example.org",
                                    "default https://vorlane.example.org/en"}));
    EXPECT_TRUE(messages.ShowedOnly("没有默认的客户端邮件系统打开。", "错误", 0));
}

TEST(AboutDlg, TheOKButtonLightsUpUnderThePointer) {
    CLanguageScope language(LanguageChinese);
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
    CAboutDlg dlg(messages, launcher);
    dlg.show();
    auto* pOK = qobject_cast<QPushButton*>(ControlOf(dlg, 1));
    EXPECT_EQ(Picture(pOK->icon()), Picture(LoadIcon(139)));
    EXPECT_TRUE(DrawsItsIconUnscaled(pOK));
    // sendEvent() delivers at once, so the event can live on the stack and the icon can be checked
    // on the next line.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pOK, &enter);
    EXPECT_EQ(Picture(pOK->icon()), Picture(LoadIcon(159)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pOK, &leave);
    EXPECT_EQ(Picture(pOK->icon()), Picture(LoadIcon(139)));
    pOK->click();
    // A dialog's result starts as Rejected, so Accepted can only come from the click.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

}  // namespace
