/*
 * Drives the countdown dialog CNewTimerDlg through its real widgets and compares its boxes, its
 * record, the messages it shows and the keyboard focus with tables of expected results. Most tests
 * build a fresh CShownDialog per case, with a recording message box in place of a real one and a
 * clock the test sets, so that the outcome depends neither on a user nor on the time of day. A
 * case goes the same way throughout: set the language or zone, fill the record or the recent list,
 * show the dialog, act on its controls, then read the results. The language code and the TZ
 * variable belong to the whole process, so guard objects set them before the dialog is built and
 * put them back after it is gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

#include "dialog_probe.h"
#include "dialogs/new_timer_dlg.h"
#include "icon_probe.h"
#include "message_ids.h"
#include "module_guard.h"
#include "platform/fonts.h"
#include "recording_message_box.h"
#include "text/language.h"
#include "text/texts.h"
#include "ui/line_edit_drop_down.h"
#include "ui/resources.h"
#include "ui/spin_button.h"
#include "wait_for.h"

namespace {

using Dlg = CNewTimerDlg;

// Sets the language code for one test and clears it again afterwards.
class CLanguageGuard {
  public:
    // Writes the global that the whole process reads, so the guard has to be declared before the
    // dialog whose texts and name limit depend on it.
    explicit CLanguageGuard(int nLanguage) { g_nLanguage = nLanguage; }
    // Goes back to 0, not to the value found at construction. Two of these guards must therefore
    // not be nested: the inner one would take the outer one's language away.
    ~CLanguageGuard() { g_nLanguage = 0; }
    CLanguageGuard(const CLanguageGuard&) = delete;
    CLanguageGuard& operator=(const CLanguageGuard&) = delete;
};

// Puts the process in one time zone for one test and back where it was afterwards.
class CTimeZoneGuard {
  public:
    // Both members are read in the initialiser list, before the body overwrites TZ. m_bHad is kept
    // apart from m_old because an unset variable and an empty one both read as an empty
    // QByteArray.
    explicit CTimeZoneGuard(const char* zone)
        : m_old(qgetenv("TZ")), m_bHad(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps its own zone data, derived from TZ. tzset makes it read the variable
        // again, so that local times follow the new zone at once.
        tzset();
    }
    ~CTimeZoneGuard() {
        // A variable that was not there is removed again rather than set to an empty text, since
        // an empty TZ is itself a setting and not the same as none.
        if (m_bHad) {
            qputenv("TZ", m_old);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore TZ a second time, possibly while another guard is in force.
    CTimeZoneGuard(const CTimeZoneGuard&) = delete;
    CTimeZoneGuard& operator=(const CTimeZoneGuard&) = delete;

  private:
    QByteArray m_old;
    bool m_bHad;
};

// The record before any editing. Its length of 0:1:0 and its name pass the checks of OK, so a test
// may change one box and know that the others cause no message. Tests compare the record with this
// value to show that nothing was written to it.
const NewTimerData kHandedIn{0, 1, 0, QStringLiteral("旧的")};

// Compares field by field, so a new field of NewTimerData that matters to these tests has to be
// added here and in Describe.
bool SameRecord(const NewTimerData& a, const NewTimerData& b) {
    return a.nHour == b.nHour && a.nMinute == b.nMinute && a.nSecond == b.nSecond &&
           a.strName == b.strName;
}

// Gives the record as readable text for failure messages; kHandedIn, for example, comes out as
// 0:1:0 followed by its name in quotes.
std::string Describe(const NewTimerData& data) {
    return QStringLiteral("%1:%2:%3 \"%4\"")
        .arg(data.nHour)
        .arg(data.nMinute)
        .arg(data.nSecond)
        .arg(data.strName)
        .toStdString();
}

// One dialog on a fixed clock, handed kHandedIn and shown the way DoModal shows it.
class CShownDialog {
  public:
    // The dialog gets a function for its clock, not a fixed time: the lambda reads m_now of this
    // object at each call. It captures this, so the object must stay where it was built. The
    // message box is held by the caller and is declared before this object, which makes it outlive
    // the dialog.
    explicit CShownDialog(CRecordingMessageBox& messages,
                          QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC))
        : m_now(now), m_dlg(messages, [this] { return m_now; }) {
        // Set before Show, because the boxes take their texts from the record when the dialog is
        // shown. A test that wants other values replaces the record between construction and Show.
        m_dlg.Data() = kHandedIn;
    }

    // Shows the dialog without a modal loop, so the test goes on running and can work the controls
    // itself.
    void Show() {
        m_dlg.show();
        m_dlg.activateWindow();
    }
    // The window system grants activation some time after it was asked for. Tests that depend on
    // real keyboard focus wait here first, and a false result means that the window did not become
    // active in time.
    bool WaitActive() {
        return WaitFor([&] { return m_dlg.isActiveWindow(); });
    }

    template <typename T>
    T* Control(int nId) {
        // Controls carry their numeric id as a decimal object name, so id 1008 is looked up as
        // "1008". The result is null when there is no such control or when it is not of type T.
        return m_dlg.findChild<T*>(QString::number(nId));
    }
    QLineEdit* Edit(int nId) { return Control<QLineEdit>(nId); }
    QPushButton* Button(int nId) { return Control<QPushButton>(nId); }
    // Asks the dialog for its focus widget instead of asking the application for the focused one.
    // The answer then holds even while the window is inactive, or after it was hidden. It is 0
    // when nothing has the focus or the object name is not a number.
    int FocusedId() {
        const QWidget* pFocus = m_dlg.focusWidget();
        return pFocus != nullptr ? pFocus->objectName().toInt() : 0;
    }

    // Declared before m_dlg so that it is initialised first and destroyed last; the dialog's clock
    // reads it.
    QDateTime m_now;
    CNewTimerDlg m_dlg;
};

// Keys typed into a control, one by one, as the keyboard would send them.
void Type(QWidget* pControl, const QString& strText) {
    for (const QChar ch : strText) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. This way any character can be typed, including ones that no key code
        // stands for. Filters for typed input apply here, unlike with setText.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(pControl, &press);
    }
}

// For keys that act by their code, such as Return and Escape: the event carries no text. Press and
// release go straight to the control, whether or not it has the focus.
void PressKey(QWidget* pControl, int nKey) {
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
    QCoreApplication::sendEvent(pControl, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier);
    QCoreApplication::sendEvent(pControl, &release);
}

// Icons have no useful comparison of their own, so both sides are drawn at the same 32 x 32 and
// compared as images, pixel by pixel.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(32, 32)).toImage();
}

// Layout 130 in dialog units of 10-point 宋体, as its template draws it. Where a text of either
// language would not fit the template, the layout gives it more room, and says so here:
// - the hours, minutes and seconds labels are 22, 14 and 14 wide (17, 9 and 9 in the template)
//   for "Hours", "Min" and "Sec", and 9 high (8) for the ink of "秒", which the stand-in font
//   draws a pixel taller than 8 units;
// - the check box 1032 is 110 wide (64) for "Work it out from a clock time".
TEST(NewTimerDlgLayout, TakesTheTemplatesSizesInBothLanguagesAndClipsNoText) {
    // Places and sizes are in dialog units, not pixels; DluRect converts them in the loop below.
    struct Place {
        int nId;  // 0 for a label or a frame
        int nX, nY, nWidth, nHeight;
    };
    const Place places[] = {
        {0, 10, 7, 155, 82},      {0, 16, 17, 41, 8},       {1019, 14, 29, 147, 14},
        {0, 15, 50, 22, 9},       {0, 65, 50, 14, 9},       {0, 117, 50, 14, 9},
        {1008, 14, 66, 35, 14},   {1029, 50, 65, 10, 14},   {1009, 64, 66, 35, 14},
        {1030, 101, 65, 10, 14},  {1010, 115, 66, 35, 14},  {1031, 151, 65, 11, 14},
        {1032, 12, 97, 110, 10},  {0, 10, 106, 156, 35},    {0, 18, 120, 57, 8},
        {1033, 79, 118, 47, 15},  {1013, 130, 118, 30, 16}, {1011, 93, 148, 30, 25},
        {1012, 135, 148, 30, 25},
    };
    // Has to come before the first dialog is built, since the text checks at the end measure with
    // the fonts the labels and buttons really have.
    MapWindowsFontFaces();
    for (int nLanguage : {LanguageChinese, LanguageEnglish}) {
        SCOPED_TRACE(nLanguage);
        CLanguageGuard language(nLanguage);
        // Declared before the dialog, so that the English module is still loaded when the dialog
        // is destroyed at the end of the round.
        std::optional<CEnglishModuleGuard> english;
        if (nLanguage == LanguageEnglish) {
            english.emplace();
        }
        CRecordingMessageBox messages;
        CNewTimerDlg dlg(messages);
        dlg.show();
        // 176 x 181 units make 308 x 294 pixels: 176 * 7 / 4 is 308 exactly, and 181 * 13 / 8 is
        // 294.125, rounded to 294.
        EXPECT_EQ(dlg.size(), QSize(DluX(176), DluY(181)));
        for (const Place& place : places) {
            // Position and size are rounded separately. The first frame, at 10, 7 units, is looked
            // for at pixel 18, 11, since 17.5 goes up to 18 and 11.375 down to 11. The search
            // wants an exact match, so a control that is one pixel off is reported as missing.
            const QRect rcPlace = DluRect(place.nX, place.nY, place.nWidth, place.nHeight);
            const QWidget* pControl = ControlAt(dlg, rcPlace.topLeft());
            // Ends the test at once, because the lines below use the pointer.
            ASSERT_NE(pControl, nullptr) << place.nX << "," << place.nY;
            if (place.nId != 0) {
                EXPECT_EQ(pControl->objectName(), QString::number(place.nId));
            }
            EXPECT_EQ(pControl->size(), rcPlace.size())
                << place.nId << " at " << place.nX << "," << place.nY;
        }
        // The sizes above could match and still be too small for a text, so the texts themselves
        // are measured as well, once per language.
        ExpectTextsFit(dlg);
        ExpectButtonTextsFit(dlg);
    }
}

TEST(NewTimerDlg, OkChecksReportTheFirstFaultAndFocusTheControlToMend) {
    // A fault leaves the record as it was handed in, which is why "after" is kHandedIn in those
    // rows. An accepted row gives the record as OK must have written it, with the name trimmed.
    struct Case {
        const char* name;
        const char* hours;
        const char* minutes;
        const char* seconds;
        int nLanguage;
        unsigned nMessage;  // 0: accepted
        int nFocus;         // the control to mend, 0 when accepted
        NewTimerData after;
    };
    const NewTimerData in = kHandedIn;
    // Several rows break two rules at once to pin the order: an empty name with 30 hours reports
    // the name, and 30 hours with 70 minutes reports the hours. The two long numbers would pass if
    // they were cut to 32 bits: 4294967319 is 2^32 + 23 and would become 23. Saturated, it is
    // 2147483647 and fails. Likewise -4294967273 would wrap to 23, but saturates to the lowest
    // value, which is huge when compared unsigned. "x1" has no leading digits and counts as 0.
    const Case kCases[] = {
        // The name comes first, trimmed of blanks; its limit depends on the language.
        {"", "30", "0", "0", LanguageChinese, 38, Dlg::IDC_NAME, in},
        {" \t\u3000 ", "1", "0", "0", LanguageChinese, 38, Dlg::IDC_NAME, in},
        {"  六个汉字六个  ", "0", "0", "1", LanguageChinese, 0, 0, {0, 0, 1, "六个汉字六个"}},
        {"七个汉字七个字", "1", "0", "0", LanguageChinese, 39, Dlg::IDC_NAME, in},
        {"abcdefg", "1", "0", "0", LanguageChinese, 39, Dlg::IDC_NAME, in},
        {"abcdefg", "1", "0", "0", 5, 39, Dlg::IDC_NAME, in},
        {"Twelve chars", "0", "5", "0", LanguageEnglish, 0, 0, {0, 5, 0, "Twelve chars"}},
        {"Thirteen char", "0", "5", "0", LanguageEnglish, 39, Dlg::IDC_NAME, in},
        {"", "1", "0", "0", LanguageEnglish, 38, Dlg::IDC_NAME, in},
        // Then the numbers, hours before minutes before seconds.
        {"茶", "24", "0", "0", LanguageChinese, 40, Dlg::IDC_HOURS, in},
        {"茶", "30", "70", "0", LanguageChinese, 40, Dlg::IDC_HOURS, in},
        {"茶", "0", "60", "0", LanguageChinese, 41, Dlg::IDC_MINUTES, in},
        {"茶", "0", "0", "60", LanguageChinese, 42, Dlg::IDC_SECONDS, in},
        {"茶", "0", "0", "0", LanguageChinese, 43, Dlg::IDC_HOURS, in},
        {"茶", "", "", "", LanguageChinese, 43, Dlg::IDC_HOURS, in},
        {"茶", "0", "5", "0", LanguageChinese, 0, 0, {0, 5, 0, "茶"}},
        {"茶", "23", "59", "59", LanguageChinese, 0, 0, {23, 59, 59, "茶"}},
        {"Tea", "24", "0", "0", LanguageEnglish, 40, Dlg::IDC_HOURS, in},
        // Read as wcstol reads them: blanks, a sign, digits up to the first other character,
        // 32-bit saturation, then compared unsigned.
        {"茶", "007", " 5x", "+9", LanguageChinese, 0, 0, {7, 5, 9, "茶"}},
        {"茶", "-1", "0", "1", LanguageChinese, 40, Dlg::IDC_HOURS, in},
        {"茶", "0", "-0", "1", LanguageChinese, 0, 0, {0, 0, 1, "茶"}},
        {"茶", "4294967319", "0", "0", LanguageChinese, 40, Dlg::IDC_HOURS, in},
        {"茶", "-4294967273", "0", "0", LanguageChinese, 40, Dlg::IDC_HOURS, in},
        {"茶", "0", "99999999999999999999", "0", LanguageChinese, 41, Dlg::IDC_MINUTES, in},
        {"茶", "x1", "0", "0", LanguageChinese, 43, Dlg::IDC_HOURS, in},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "name \"" << c.name << "\", " << c.hours << ":" << c.minutes << ":"
                     << c.seconds << ", language " << c.nLanguage);
        CLanguageGuard language(c.nLanguage);
        std::optional<CEnglishModuleGuard> english;
        // Language 5 is neither of the two named ones: it gets no module here, and its row expects
        // the shorter name limit, as for Chinese.
        if (c.nLanguage == LanguageEnglish) {
            english.emplace();
            ASSERT_TRUE(english->IsLoaded());
        }
        CRecordingMessageBox messages;
        CShownDialog shown(messages);
        shown.Show();
        // setText puts the text in as it is. Typing would drop characters such as the blank and
        // the x of " 5x", and those rows could not reach the checks of OK.
        shown.Edit(Dlg::IDC_NAME)->setText(QString::fromUtf8(c.name));
        shown.Edit(Dlg::IDC_HOURS)->setText(QString::fromUtf8(c.hours));
        shown.Edit(Dlg::IDC_MINUTES)->setText(QString::fromUtf8(c.minutes));
        shown.Edit(Dlg::IDC_SECONDS)->setText(QString::fromUtf8(c.seconds));
        shown.Button(Dlg::IDC_OK)->click();

        // At most one message is expected. Comparing whole lists also catches a check that goes on
        // after the first fault and reports a second one.
        const std::vector<unsigned> arrExpected =
            c.nMessage != 0 ? std::vector<unsigned>{c.nMessage} : std::vector<unsigned>{};
        EXPECT_EQ(ShownErrorIds(messages, 38, 50), arrExpected);
        // Checked for refused and accepted rows alike: a refused OK must not have stored even the
        // parts that were valid.
        EXPECT_TRUE(SameRecord(shown.m_dlg.Data(), c.after)) << Describe(shown.m_dlg.Data());
        if (c.nMessage != 0) {
            EXPECT_TRUE(shown.m_dlg.isVisible()) << "a fault closed the dialog";
            // The focus tells the user which box to mend. When the whole length is zero no single
            // box is wrong, and the hours box gets it.
            EXPECT_EQ(shown.FocusedId(), c.nFocus);
            // Everything stays as typed.
            EXPECT_EQ(shown.Edit(Dlg::IDC_HOURS)->text(), QString::fromUtf8(c.hours));
            EXPECT_EQ(shown.Edit(Dlg::IDC_NAME)->text(), QString::fromUtf8(c.name));
        } else {
            EXPECT_FALSE(shown.m_dlg.isVisible());
            EXPECT_EQ(shown.m_dlg.result(), QDialog::Accepted);
        }
    }
}

// What a keyboard or a paste can put into the name box but no line may show: a direction
// override typed (it is a format character, which a line edit takes from the keyboard), a line
// break and a NUL pasted. Each is refused as it is, whatever the language, and once the user has
// taken it out the name is taken.
TEST(NewTimerDlg, ANameThatWouldBreakOrReorderItsLineIsRefusedUntilMended) {
    // The way matters because a line edit treats the two differently: a character may be taken
    // from a paste that would be dropped from the keyboard.
    struct Case {
        const char* way;
        QString strEntered;
    };
    // The text with the NUL is built with its length of 3 given; without it the conversion would
    // stop at the NUL and leave just "a".
    const Case kCases[] = {
        {"typed", QStringLiteral("\u202Egnipeels")}, {"typed", QStringLiteral("a\u2066b")},
        {"pasted", QStringLiteral("a\nb")},          {"pasted", QString::fromUtf16(u"a\0b", 3)},
        {"pasted", QStringLiteral("a\u2028b")},
    };
    for (int nLanguage : {LanguageChinese, LanguageEnglish}) {
        CLanguageGuard language(nLanguage);
        std::optional<CEnglishModuleGuard> english;
        if (nLanguage == LanguageEnglish) {
            english.emplace();
            ASSERT_TRUE(english->IsLoaded());
        }
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message()
                         << c.way << " " << c.strEntered.toUtf8().toHex().constData()
                         << ", language " << nLanguage);
            CRecordingMessageBox messages;
            CShownDialog shown(messages);
            shown.Show();
            ASSERT_TRUE(shown.WaitActive());
            QLineEdit* pName = shown.Edit(Dlg::IDC_NAME);
            pName->setFocus();
            // Selecting first makes the entered text replace the handed-in name instead of being
            // added to it.
            pName->selectAll();
            if (std::string_view(c.way) == "typed") {
                Type(pName, c.strEntered);
            } else {
                // Goes through the real clipboard and the platform's paste keys, and so overwrites
                // whatever the clipboard held.
                QGuiApplication::clipboard()->setText(c.strEntered);
                QTest::keySequence(pName, QKeySequence::Paste);
            }
            // A precondition for the rest: had the line edit dropped or replaced the character on
            // entry, the dialog would see a harmless name and the refusal below would prove
            // nothing.
            ASSERT_EQ(pName->text(), c.strEntered) << "the box did not take it as it came";

            QTest::keyClick(pName, Qt::Key_Return);
            EXPECT_EQ(ShownErrorIds(messages, 38, 119), std::vector<unsigned>{119});
            EXPECT_TRUE(shown.m_dlg.isVisible()) << "a refused name closed the dialog";
            EXPECT_EQ(shown.FocusedId(), Dlg::IDC_NAME);
            // The refused name must stay in the box unaltered, so that the user can find and
            // remove the character.
            EXPECT_EQ(pName->text(), c.strEntered);
            EXPECT_TRUE(SameRecord(shown.m_dlg.Data(), kHandedIn)) << Describe(shown.m_dlg.Data());

            // Forgets the first refusal, so that the check for an empty list further down speaks
            // of the second attempt alone.
            messages.Clear();
            pName->selectAll();
            Type(pName, QStringLiteral("Tea"));
            // The length is still the valid 0:1:0 that was handed in, so the name alone decides
            // whether OK accepts.
            shown.Button(Dlg::IDC_OK)->click();
            EXPECT_TRUE(messages.m_arrShown.empty());
            EXPECT_EQ(shown.m_dlg.result(), QDialog::Accepted);
            EXPECT_EQ(shown.m_dlg.Data().strName, "Tea");
        }
    }
}

TEST(NewTimerDlg, ShowsTheHandedInValuesWithItsCaptionTipsAndPictures) {
    CLanguageGuard language(LanguageChinese);
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    // Replaces kHandedIn before Show with values that differ in each shown field, so a box filled
    // from the wrong field would be noticed.
    shown.m_dlg.Data() = NewTimerData{4, 30, 0, QStringLiteral("午睡")};
    shown.Show();
    EXPECT_EQ(shown.m_dlg.windowTitle(), "重置倒计时");
    EXPECT_EQ(shown.Edit(Dlg::IDC_NAME)->text(), "午睡");
    EXPECT_EQ(shown.Edit(Dlg::IDC_HOURS)->text(), "4");
    EXPECT_EQ(shown.Edit(Dlg::IDC_MINUTES)->text(), "30");
    EXPECT_EQ(shown.Edit(Dlg::IDC_SECONDS)->text(), "0");
    // Compared by their pixels with the icons loaded by number; 139 and 148 are the pictures shown
    // while the pointer is elsewhere.
    EXPECT_EQ(Picture(shown.Button(Dlg::IDC_OK)->icon()), Picture(LoadIcon(139)));
    EXPECT_EQ(Picture(shown.Button(Dlg::IDC_CANCEL)->icon()), Picture(LoadIcon(148)));
    // The buttons' size follows the font; the modules carry the pictures for the installed one.
    EXPECT_TRUE(DrawsItsIconUnscaled(shown.Button(Dlg::IDC_OK)));
    EXPECT_TRUE(DrawsItsIconUnscaled(shown.Button(Dlg::IDC_CANCEL)));

    const std::pair<int, const char*> kTips[] = {
        {Dlg::IDC_NAME, "倒计时名称，范围：不超过6个汉字"},
        {Dlg::IDC_HOURS, "小时，范围：0-23"},
        {Dlg::IDC_MINUTES, "分钟，范围：0-59"},
        {Dlg::IDC_SECONDS, "秒，范围：1-59"},
        {Dlg::IDC_CALCULATE, "自动计算，结果显示在上面的时间对话框中"},
        {Dlg::IDC_TIME_PICKER, "范围：大于当前时间"},
    };
    for (const auto& [nId, tip] : kTips) {
        const QWidget* pControl = shown.Control<QWidget>(nId);
        EXPECT_EQ(pControl->toolTip(), QString::fromUtf8(tip)) << nId;
        // In milliseconds, so a tip stays for 50 seconds.
        EXPECT_EQ(pControl->toolTipDuration(), 50000) << nId;
    }
    EXPECT_TRUE(messages.m_arrShown.empty());
}

TEST(NewTimerDlg, OkAndCancelShowTheirOtherPictureUnderThePointer) {
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    shown.Show();
    struct Case {
        int nButton;
        QEvent::Type type;
        unsigned nIcon;
    };
    // The order matters: each Leave follows the Enter of the same button, so the row proves that
    // the picture changes back and not merely that it was there from the start.
    const Case kCases[] = {
        {Dlg::IDC_OK, QEvent::Enter, 159},
        {Dlg::IDC_OK, QEvent::Leave, 139},
        {Dlg::IDC_CANCEL, QEvent::Enter, 157},
        {Dlg::IDC_CANCEL, QEvent::Leave, 148},
    };
    for (const Case& c : kCases) {
        QPushButton* pButton = shown.Button(c.nButton);
        if (c.type == QEvent::Enter) {
            // The event is sent directly to the button, which makes the test independent of where
            // the real pointer is. The three points are the local, the window and the global
            // position.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(pButton, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(pButton, &leave);
        }
        EXPECT_EQ(Picture(pButton->icon()), Picture(LoadIcon(c.nIcon))) << c.nButton;
    }
}

TEST(NewTimerDlg, BoxesTakeDigitsBeyondTheRangeAndEnterRunsTheOkChecks) {
    CLanguageGuard language(LanguageChinese);
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    shown.Show();
    ASSERT_TRUE(shown.WaitActive());
    QLineEdit* pHours = shown.Edit(Dlg::IDC_HOURS);
    pHours->setFocus();
    pHours->clear();
    // The minus, the letter and the blank are dropped and "30" remains. It is above the 23 hours
    // allowed, yet typing does not stop it: the range is left to OK.
    Type(pHours, QStringLiteral("3-a 0"));
    EXPECT_EQ(pHours->text(), "30");

    // Automatic calculation on, so that Calculate could take the key too.
    shown.Control<QCheckBox>(Dlg::IDC_AUTO_CALC)->click();
    // The focus is put back into the hours box so that Return comes from there, with OK and
    // Calculate both enabled.
    pHours->setFocus();
    PressKey(pHours, Qt::Key_Return);
    // Message 40 proves that the checks of OK ran. Calculate would have reported 50 or replaced
    // the 30 with a result.
    EXPECT_EQ(ShownErrorIds(messages, 38, 50), std::vector<unsigned>{40});
    EXPECT_EQ(shown.FocusedId(), Dlg::IDC_HOURS);
    EXPECT_TRUE(shown.m_dlg.isVisible());
    EXPECT_EQ(pHours->text(), "30");
}

TEST(NewTimerDlg, AnEmptiedBoxShowsZeroWhenItLosesTheFocus) {
    struct Case {
        int nBox;
        const char* text;
        const char* after;
    };
    // The last two rows show that leaving a box mends emptiness and nothing else: "05" keeps its
    // leading zero, and 75 minutes stay although they are out of range.
    const Case kCases[] = {
        {Dlg::IDC_HOURS, "", "0"},    {Dlg::IDC_MINUTES, "", "0"},    {Dlg::IDC_SECONDS, "", "0"},
        {Dlg::IDC_HOURS, "05", "05"}, {Dlg::IDC_MINUTES, "75", "75"},
    };
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    shown.Show();
    ASSERT_TRUE(shown.WaitActive());
    for (const Case& c : kCases) {
        QLineEdit* pBox = shown.Edit(c.nBox);
        pBox->setFocus();
        // Focus changes take effect through the window system, so the test waits for them. Without
        // real focus there would be no loss of focus below, and the box would stay empty.
        ASSERT_TRUE(WaitFor([&] { return pBox->hasFocus(); })) << c.nBox;
        pBox->setText(QString::fromUtf8(c.text));
        // While the box has the focus, it may stay empty.
        EXPECT_EQ(pBox->text(), QString::fromUtf8(c.text));
        shown.Edit(Dlg::IDC_NAME)->setFocus();
        ASSERT_TRUE(WaitFor([&] { return !pBox->hasFocus(); })) << c.nBox;
        EXPECT_EQ(pBox->text(), QString::fromUtf8(c.after)) << c.nBox;
    }
    EXPECT_TRUE(messages.m_arrShown.empty());
}

TEST(NewTimerDlg, SpinButtonsStepTheirBoxWithinTheirRange) {
    struct Case {
        int nSpin;
        const char* start;
        int nClicksUp;  // negative: down
        const char* after;
    };
    // From "30" one step down gives 22, not 29: the value is first brought into the range, to 23,
    // and then stepped. From "22" three steps up stop at 23 without wrapping round, and an empty
    // box counts as 0.
    const Case kCases[] = {
        {Dlg::IDC_HOURS_SPIN, "5", 1, "6"},     {Dlg::IDC_HOURS_SPIN, "22", 3, "23"},
        {Dlg::IDC_HOURS_SPIN, "1", -3, "0"},    {Dlg::IDC_HOURS_SPIN, "30", -1, "22"},
        {Dlg::IDC_MINUTES_SPIN, "58", 2, "59"}, {Dlg::IDC_MINUTES_SPIN, "0", -1, "0"},
        {Dlg::IDC_SECONDS_SPIN, "59", 1, "59"}, {Dlg::IDC_SECONDS_SPIN, "1", -1, "0"},
        {Dlg::IDC_SECONDS_SPIN, "", 1, "1"},
    };
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    shown.Show();
    for (const Case& c : kCases) {
        auto* pSpin = shown.Control<CSpinButton>(c.nSpin);
        ASSERT_NE(pSpin, nullptr);
        pSpin->Buddy()->setText(QString::fromUtf8(c.start));
        // The arrows have no ids, so they are told apart by the direction they draw. The count of
        // two makes sure that the search below sees a complete spin button.
        const auto arrArrows = pSpin->findChildren<QToolButton*>();
        ASSERT_EQ(arrArrows.size(), 2);
        QToolButton* pArrow = nullptr;
        for (QToolButton* pCandidate : arrArrows) {
            if (pCandidate->arrowType() == (c.nClicksUp > 0 ? Qt::UpArrow : Qt::DownArrow)) {
                pArrow = pCandidate;
            }
        }
        ASSERT_NE(pArrow, nullptr);
        // Clicks one by one, so a range limit is met in the middle of a row and the remaining
        // clicks must leave the value alone.
        for (int i = 0; i < std::abs(c.nClicksUp); ++i) {
            pArrow->click();
        }
        EXPECT_EQ(pSpin->Buddy()->text(), QString::fromUtf8(c.after))
            << c.nSpin << " from " << c.start;
    }
    // Each spin belongs to the box just before it.
    EXPECT_EQ(shown.Control<CSpinButton>(Dlg::IDC_HOURS_SPIN)->Buddy(), shown.Edit(Dlg::IDC_HOURS));
    EXPECT_EQ(shown.Control<CSpinButton>(Dlg::IDC_MINUTES_SPIN)->Buddy(),
              shown.Edit(Dlg::IDC_MINUTES));
    EXPECT_EQ(shown.Control<CSpinButton>(Dlg::IDC_SECONDS_SPIN)->Buddy(),
              shown.Edit(Dlg::IDC_SECONDS));
}

TEST(NewTimerDlg, AutomaticCalculationIsOffAtEveryShowing) {
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    auto* pCheck = shown.Control<QCheckBox>(Dlg::IDC_AUTO_CALC);
    auto* pPicker = shown.Control<QDateTimeEdit>(Dlg::IDC_TIME_PICKER);
    QPushButton* pCalculate = shown.Button(Dlg::IDC_CALCULATE);
    // The picker and the Calculate button follow the check box, so the three states are checked
    // together.
    auto expectState = [&](bool bOn, const char* when) {
        EXPECT_EQ(pCheck->isChecked(), bOn) << when;
        EXPECT_EQ(pPicker->isEnabled(), bOn) << when;
        EXPECT_EQ(pCalculate->isEnabled(), bOn) << when;
    };
    for (int nShowing = 0; nShowing < 2; ++nShowing) {
        shown.Show();
        expectState(false, "on showing");
        pCheck->click();
        expectState(true, "after one click");
        pCheck->click();
        expectState(false, "after two clicks");
        // Leaves the box checked on purpose before hiding. The second round then starts from a
        // dialog that was last seen with the calculation on, and still has to show it off.
        pCheck->click();
        shown.m_dlg.hide();
    }
}

TEST(NewTimerDlg, CalculateWorksOutTheTimeFromNowToThePickedClockTime) {
    struct Case {
        const char* zone;
        QDateTime now;      // on the dialog's clock
        QDateTime target;   // the picker's date and clock time, local
        const char* boxes;  // hours, minutes, seconds after; the handed-in ones with message 50
        bool bPassed;
    };
    const auto utc = [](int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
        return QDateTime(QDate(2025, nMonth, nDay), QTime(nHour, nMinute, nSecond), Qt::UTC);
    };
    const auto local = [](int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
        return QDateTime(QDate(2025, nMonth, nDay), QTime(nHour, nMinute, nSecond), Qt::LocalTime);
    };
    // A target equal to now already counts as passed, while one second later gives 0 0 1. 11:02:03
    // on the next day is 25:02:03 away and gives 1 2 3. In the March row the clock faces differ by
    // 3:02:03, but the hour from 02:00 to 03:00 does not exist, so 2 2 3 is right; in October one
    // hour occurs twice, and 02:00 to 03:00 makes 2 hours instead of 1.
    const Case kCases[] = {
        {"UTC", utc(6, 1, 10, 0, 0), local(6, 1, 11, 2, 3), "1 2 3", false},
        {"UTC", utc(6, 1, 10, 0, 0), local(6, 1, 10, 0, 1), "0 0 1", false},
        {"UTC", utc(6, 1, 10, 0, 0), local(6, 1, 10, 0, 0), "0 1 0", true},
        {"UTC", utc(6, 1, 10, 0, 0), local(6, 1, 9, 59, 59), "0 1 0", true},
        // Whole days are dropped.
        {"UTC", utc(6, 1, 10, 0, 0), local(6, 2, 11, 2, 3), "1 2 3", false},
        // Berlin is an hour ahead of UTC in winter and two in summer.
        {"Europe/Berlin", utc(6, 1, 8, 0, 0), local(6, 1, 11, 30, 0), "1 30 0", false},
        // The clocks go forward at 02:00 on 30 March: 01:30 to 04:32:03 is 2 hours 2 minutes.
        {"Europe/Berlin", utc(3, 30, 0, 30, 0), local(3, 30, 4, 32, 3), "2 2 3", false},
        // And back at 03:00 on 26 October: 02:00 summer time to 03:00 is 2 hours.
        {"Europe/Berlin", utc(10, 26, 0, 0, 0), local(10, 26, 3, 0, 0), "2 0 0", false},
        {"Europe/Berlin", utc(10, 26, 0, 0, 0), local(10, 26, 1, 59, 59), "0 1 0", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.zone << ": now " << c.now.toString(Qt::ISODate).toStdString()
                     << ", target " << c.target.toString(Qt::ISODate).toStdString());
        // Set before the dialog is built and put back after it is destroyed, so the picker works
        // in the zone of the case throughout.
        CTimeZoneGuard zone(c.zone);
        CRecordingMessageBox messages;
        CShownDialog shown(messages, c.now);
        shown.Show();
        shown.Edit(Dlg::IDC_NAME)->setText(QStringLiteral("不变"));
        // Needed first: until it is checked the Calculate button is disabled, and click() on a
        // disabled button does nothing.
        shown.Control<QCheckBox>(Dlg::IDC_AUTO_CALC)->click();
        auto* pPicker = shown.Control<QDateTimeEdit>(Dlg::IDC_TIME_PICKER);
        pPicker->setDateTime(c.target);
        // Compares the instants, not the clock faces. If the picker had changed the date or the
        // time, or read it in another zone, the test stops here and does not blame the
        // calculation.
        ASSERT_EQ(pPicker->dateTime().toSecsSinceEpoch(), c.target.toSecsSinceEpoch());
        shown.Button(Dlg::IDC_CALCULATE)->click();

        const QString strBoxes = shown.Edit(Dlg::IDC_HOURS)->text() + ' ' +
                                 shown.Edit(Dlg::IDC_MINUTES)->text() + ' ' +
                                 shown.Edit(Dlg::IDC_SECONDS)->text();
        // With a passed target the boxes still show the handed-in 0 1 0, so a refused calculation
        // has written nothing.
        EXPECT_EQ(strBoxes, QString::fromUtf8(c.boxes));
        EXPECT_EQ(ShownErrorIds(messages, 38, 50),
                  c.bPassed ? std::vector<unsigned>{50} : std::vector<unsigned>{});
        if (c.bPassed) {
            EXPECT_EQ(shown.FocusedId(), Dlg::IDC_TIME_PICKER);
        }
        // Neither the name nor the record is touched, and the dialog stays open.
        EXPECT_EQ(shown.Edit(Dlg::IDC_NAME)->text(), "不变");
        EXPECT_TRUE(SameRecord(shown.m_dlg.Data(), kHandedIn));
        EXPECT_TRUE(shown.m_dlg.isVisible());
    }
}

TEST(NewTimerDlg, OnlyAPassedCheckEndsDoModalWithAccepted) {
    CLanguageGuard language(LanguageChinese);
    struct Case {
        const char* way;
        int nResult;
        NewTimerData after;
    };
    // The boxes are changed in each row before the dialog is left. For the three ways that do not
    // confirm, the record must nevertheless be the handed-in one.
    const Case kCases[] = {
        {"OK", QDialog::Accepted, {2, 0, 5, "改了"}},
        {"Cancel", QDialog::Rejected, kHandedIn},
        {"Escape", QDialog::Rejected, kHandedIn},
        {"close box", QDialog::Rejected, kHandedIn},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.way);
        CRecordingMessageBox messages;
        CShownDialog shown(messages);
        const std::string strWay = c.way;
        // Runs inside the dialog's own loop, once it is up.
        QTimer::singleShot(0, &shown.m_dlg, [&] {
            ASSERT_TRUE(WaitFor([&] { return shown.m_dlg.isVisible(); }));
            shown.Edit(Dlg::IDC_NAME)->setText(QStringLiteral("改了"));
            shown.Edit(Dlg::IDC_HOURS)->setText(QStringLiteral("2"));
            shown.Edit(Dlg::IDC_MINUTES)->setText(QStringLiteral("0"));
            shown.Edit(Dlg::IDC_SECONDS)->setText(QStringLiteral("5"));
            if (strWay == "OK") {
                shown.Button(Dlg::IDC_OK)->click();
            } else if (strWay == "Cancel") {
                shown.Button(Dlg::IDC_CANCEL)->click();
            } else if (strWay == "Escape") {
                PressKey(shown.Edit(Dlg::IDC_HOURS), Qt::Key_Escape);
            } else {
                shown.m_dlg.close();
            }
        });
        // Blocks until the dialog is closed, which is why the work was queued beforehand. The
        // lambda refers to locals of this round by reference; they live on while DoModal runs.
        EXPECT_EQ(shown.m_dlg.DoModal(), c.nResult);
        EXPECT_TRUE(SameRecord(shown.m_dlg.Data(), c.after)) << Describe(shown.m_dlg.Data());
        EXPECT_TRUE(messages.m_arrShown.empty());
    }
}

// The names are chosen for their effects: the second is not ASCII, the third has an ampersand,
// which menus treat specially, and the fourth has 20 characters, more than the English limit of
// 12.
const QList<RecentCountdown> kRecent = {
    {QStringLiteral("Tea"), QStringLiteral("00:03:00")},
    {QStringLiteral("午休"), QStringLiteral("01:20:05")},
    {QStringLiteral("A&B = [x]"), QStringLiteral("23:59:59")},
    {QStringLiteral("Much too long a name"), QStringLiteral("00:00:30")},
};

// Relies on a menu being the application's active popup. The result is null when no popup is open
// or when the popup is something other than a menu.
QMenu* OpenList() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The side button a line edit makes for an action at its end, when it shows.
QToolButton* ArrowButton(QLineEdit* pEdit) {
    // isVisible is false for a child of a hidden dialog, so this finds the button only after Show.
    // A button that exists but is hidden counts as none.
    for (QToolButton* pButton : pEdit->findChildren<QToolButton*>()) {
        if (pButton->isVisible()) {
            return pButton;
        }
    }
    return nullptr;
}

TEST(NewTimerDlg, TheNameBoxOffersTheRecentCountdownsAndAChoiceFillsAllFourBoxes) {
    // English is needed for the third entry: "A&B = [x]" has 9 characters, which pass the English
    // limit of 12 and would be refused under the Chinese one of 6.
    CLanguageGuard language(LanguageEnglish);
    CEnglishModuleGuard english;
    ASSERT_TRUE(english.IsLoaded());
    struct Case {
        const char* way;  // of opening the list
        int nPick;        // entry chosen
        NewTimerData after;
    };
    // The boxes must show plain numbers: "00:03:00" becomes 0, 3 and 0, and "01:20:05" becomes 1,
    // 20 and 5.
    const Case kCases[] = {
        {"Down", 0, {0, 3, 0, "Tea"}},
        {"Alt+Down", 1, {1, 20, 5, "午休"}},
        {"F4", 2, {23, 59, 59, "A&B = [x]"}},
        {"arrow", 1, {1, 20, 5, "午休"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.way);
        const std::string strWay = c.way;
        CRecordingMessageBox messages;
        CShownDialog shown(messages);
        // Given before Show, since the arrow appears when a dialog that has a list is shown.
        shown.m_dlg.SetRecentCountdowns(kRecent);
        shown.Show();
        ASSERT_TRUE(shown.WaitActive());
        QLineEdit* pName = shown.Edit(Dlg::IDC_NAME);
        EXPECT_EQ(pName->text(), "旧的");
        pName->setFocus();
        QToolButton* pArrow = ArrowButton(pName);
        ASSERT_NE(pArrow, nullptr);
        EXPECT_EQ(pArrow->toolTip(), "Recent countdowns (Down key)");
        if (strWay == "arrow") {
            QTest::mouseClick(pArrow, Qt::LeftButton);
        } else if (strWay == "Alt+Down") {
            QTest::keyClick(pName, Qt::Key_Down, Qt::AltModifier);
        } else {
            QTest::keyClick(pName, strWay == "F4" ? Qt::Key_F4 : Qt::Key_Down);
        }
        // The list opens without blocking, so the test gets control back while it is still up.
        QMenu* pList = OpenList();
        ASSERT_NE(pList, nullptr);
        // Newest first, each with its length at the right; a name is shown as it is.
        QStringList texts;
        // In a menu text the part after a tab is drawn as a column at the right, and a single &
        // marks the next letter as a shortcut. The ampersand of the third name therefore has to be
        // doubled to appear as one.
        for (const QAction* pAction : pList->actions()) {
            texts << pAction->text();
        }
        EXPECT_EQ(texts, (QStringList{"Tea\t00:03:00", "午休\t01:20:05", "A&&B = [x]\t23:59:59",
                                      "Much too long a name\t00:00:30"}));
        // The list is at least as wide as the name box and starts at its lower edge or below, so
        // it does not cover what is being chosen for.
        EXPECT_GE(pList->width(), pName->width());
        EXPECT_GE(pList->pos().y(), pName->mapToGlobal(QPoint(0, pName->height())).y());
        // The first entry is marked, so that Enter takes it.
        EXPECT_EQ(pList->activeAction(), pList->actions().value(0));
        // The first entry is already marked, so nPick presses lead to entry nPick: two presses
        // mark the third one.
        for (int n = 0; n < c.nPick; ++n) {
            QTest::keyClick(pList, Qt::Key_Down);
        }
        QTest::keyClick(pList, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([] { return OpenList() == nullptr; }));

        EXPECT_EQ(pName->text(), c.after.strName);
        EXPECT_EQ(shown.Edit(Dlg::IDC_HOURS)->text(), QString::number(c.after.nHour));
        EXPECT_EQ(shown.Edit(Dlg::IDC_MINUTES)->text(), QString::number(c.after.nMinute));
        EXPECT_EQ(shown.Edit(Dlg::IDC_SECONDS)->text(), QString::number(c.after.nSecond));
        EXPECT_TRUE(shown.m_dlg.isVisible()) << "a choice is no confirmation";
        // A choice fills the boxes alone. The record changes later, when Return runs the checks of
        // OK.
        EXPECT_TRUE(SameRecord(shown.m_dlg.Data(), kHandedIn));

        // Enter, from the name box, confirms as OK does.
        EXPECT_EQ(shown.FocusedId(), Dlg::IDC_NAME);
        QTest::keyClick(pName, Qt::Key_Return);
        EXPECT_FALSE(shown.m_dlg.isVisible());
        EXPECT_EQ(shown.m_dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(SameRecord(shown.m_dlg.Data(), c.after)) << Describe(shown.m_dlg.Data());
        EXPECT_TRUE(messages.m_arrShown.empty());
    }
}

TEST(NewTimerDlg, AChosenCountdownPassesTheSameChecksAsATypedOne) {
    CLanguageGuard language(LanguageEnglish);
    CEnglishModuleGuard english;
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    shown.m_dlg.SetRecentCountdowns(kRecent);
    shown.Show();
    QLineEdit* pName = shown.Edit(Dlg::IDC_NAME);
    // Opens the list through the drop-down object that hangs on the name box, and so needs neither
    // an active window nor a key.
    pName->findChild<CLineEditDropDown*>()->Open();
    QMenu* pList = OpenList();
    ASSERT_NE(pList, nullptr);
    // Takes the fourth entry, the name of 20 characters. It arrives in the box uncut, and OK then
    // refuses it with 39 as it would a typed name.
    pList->actions().value(3)->trigger();
    EXPECT_EQ(pName->text(), "Much too long a name");
    shown.Button(Dlg::IDC_OK)->click();
    EXPECT_EQ(ShownErrorIds(messages, 38, 50), std::vector<unsigned>{39});
    EXPECT_TRUE(shown.m_dlg.isVisible());
    EXPECT_TRUE(SameRecord(shown.m_dlg.Data(), kHandedIn));
}

TEST(NewTimerDlg, WithNoRecentCountdownTheNameBoxIsAsItWas) {
    CLanguageGuard language(LanguageChinese);
    CRecordingMessageBox messages;
    CShownDialog shown(messages);
    shown.Show();
    ASSERT_TRUE(shown.WaitActive());
    QLineEdit* pName = shown.Edit(Dlg::IDC_NAME);
    pName->setFocus();
    EXPECT_EQ(ArrowButton(pName), nullptr);
    // Without a list the two keys that would open it must do nothing, neither show a popup nor
    // change the text.
    for (const int nKey : {int(Qt::Key_Down), int(Qt::Key_F4)}) {
        QTest::keyClick(pName, static_cast<Qt::Key>(nKey));
        EXPECT_EQ(OpenList(), nullptr) << nKey;
    }
    EXPECT_EQ(pName->text(), "旧的");

    // Shown again with a list, it gets its arrow, in the dialog's language.
    shown.m_dlg.hide();
    shown.m_dlg.SetRecentCountdowns(kRecent);
    shown.Show();
    QToolButton* pArrow = ArrowButton(pName);
    ASSERT_NE(pArrow, nullptr);
    EXPECT_EQ(pArrow->toolTip(), "最近的倒计时（向下键）");
}

}  // namespace
