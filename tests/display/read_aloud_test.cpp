/*
 * Reads the announcer and the popup through Qt's accessibility interfaces. An event filter records
 * the announcer's name at each show event, so the resulting list gives both the order and the
 * number of announcements. The popup's accessible children are pressed through their action
 * interfaces, and each one's place and resulting signal are checked against the popup's own click
 * areas and signals, in Chinese and then in English.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEvent>
#include <QSignalSpy>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "display/announcer.h"
#include "display/notify_dlg.h"
#include "module_guard.h"
#include "text/language.h"

namespace {

// What a screen reader would find of the announcer each time it comes into view: Orca speaks a
// notification then, reading its name.
class CShowings : public QObject {
  public:
    // Showings before this point go unrecorded, so the test creates the recorder after the window
    // is already up.
    explicit CShowings(QWidget* pWidget) : m_pWidget(pWidget) { pWidget->installEventFilter(this); }
    std::vector<QString> m_arrNames;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pWatched == m_pWidget && pEvent->type() == QEvent::Show) {
            // The filter runs before the widget handles the event, so the new text must already be
            // set by then; otherwise the previous name is recorded.
            QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(m_pWidget);
            EXPECT_EQ(pInterface->role(), QAccessible::Notification);
            m_arrNames.push_back(pInterface->text(QAccessible::Name));
        }
        return false;
    }

  private:
    QWidget* m_pWidget;
};

// Each text comes into view anew, so that a screen reader says it once, and twice when it is
// said twice; the window shows nothing of it, and the keyboard never stops on it.
TEST(Announcer, EachTextComesIntoViewAnewAsANotificationThatTakesNoRoom) {
    QWidget window;
    window.resize(200, 100);
    CAnnouncer announcer(&window);
    window.show();
    CShowings showings(&announcer);
    const std::vector<QString> arrTexts = {QStringLiteral("Tea started: 10 minutes."),
                                           QStringLiteral("Paused, 9 minutes 58 seconds left."),
                                           QStringLiteral("Paused, 9 minutes 58 seconds left.")};
    // No event loop runs here, so each show event must arrive before the comparison below; the
    // repeated third text must still add a third entry.
    for (const QString& strText : arrTexts) {
        announcer.Announce(strText);
    }
    EXPECT_EQ(showings.m_arrNames, arrTexts);
    EXPECT_TRUE(announcer.isVisible());
    EXPECT_TRUE(announcer.size().isEmpty());
    EXPECT_EQ(announcer.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.childAt(0, 0), nullptr);
}

// The popup is painted from a picture; a screen reader reads what the picture says, and presses
// its two buttons where a sighted user clicks them.
TEST(NotifyDlgReadAloud, SaysWhatItShowsAndItsButtonsPress) {
    const struct {
        int nLanguage;
        const char* timeUp;
        const char* description;
        const char* snooze;
        const char* dismiss;
    } cases[] = {
        {LanguageChinese, "09:41:07 时间到", "时间到！ 09:41:07 时间到", "5分钟后", "知道了"},
        {LanguageEnglish, "Time was up at 09:41:07", "Time's up! Time was up at 09:41:07", "+5 min",
         "Dismiss"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLanguage);
        const int nPrevious = std::exchange(g_nLanguage, c.nLanguage);
        std::unique_ptr<CEnglishModuleGuard> pEnglish;
        if (c.nLanguage == LanguageEnglish) {
            pEnglish = std::make_unique<CEnglishModuleGuard>();
        }
        {
            // The inner block destroys the popup while the case's language, and the English guard
            // if there is one, are still in place.
            CNotifyDlg popup;
            popup.m_strName = QStringLiteral("Tea");
            popup.m_strTimeUp = QString::fromUtf8(c.timeUp);
            popup.show();
            QAccessibleInterface* pPopup = QAccessible::queryAccessibleInterface(&popup);
            ASSERT_NE(pPopup, nullptr);
            EXPECT_EQ(pPopup->role(), QAccessible::Notification);
            EXPECT_EQ(pPopup->text(QAccessible::Name), "Tea");
            EXPECT_EQ(pPopup->text(QAccessible::Description), QString::fromUtf8(c.description));
            EXPECT_FALSE(pPopup->state().focusable);

            ASSERT_EQ(pPopup->childCount(), 2);
            QSignalSpy snoozed(&popup, &CNotifyDlg::SnoozeClicked);
            QSignalSpy clicked(&popup, &CNotifyDlg::Clicked);
            std::vector<QString> arrNames;
            for (int i = 0; i < pPopup->childCount(); ++i) {
                QAccessibleInterface* pButton = pPopup->child(i);
                EXPECT_EQ(pButton->role(), QAccessible::Button);
                QAccessibleActionInterface* pAction = pButton->actionInterface();
                ASSERT_NE(pAction, nullptr);
                arrNames.push_back(pButton->text(QAccessible::Name));
                // An accessible rect is in screen coordinates, while the click areas are in the
                // popup's own.
                const QPoint ptMiddle = popup.mapFromGlobal(pButton->rect().center());
                // The name decides which area and signal to expect; a wrong name counts as dismiss
                // here and fails the comparison of names after the loop.
                const bool bSnooze = arrNames.back() == QString::fromUtf8(c.snooze);
                EXPECT_TRUE(bSnooze ? popup.SnoozeArea().contains(ptMiddle)
                                    : CNotifyDlg::IsInClickArea(ptMiddle));
                pAction->doAction(QAccessibleActionInterface::pressAction());
                // wait counts only signals that arrive after it starts, so the press must take
                // effect from the event loop; a signal emitted inside doAction would leave this
                // waiting the full 5 seconds and fail.
                ASSERT_TRUE((bSnooze ? snoozed : clicked).wait(5000));
            }
            EXPECT_EQ(arrNames, (std::vector<QString>{QString::fromUtf8(c.snooze),
                                                      QString::fromUtf8(c.dismiss)}));
            // One of each after both presses shows that neither button also sets off the other's
            // signal.
            EXPECT_EQ(snoozed.size(), 1);
            EXPECT_EQ(clicked.size(), 1);
        }
        g_nLanguage = nPrevious;
    }
}

}  // namespace
