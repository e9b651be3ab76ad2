#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/alert_type.h"
#include "dialog_probe.h"
#include "dialogs/about_dlg.h"
#include "dialogs/new_timer_dlg.h"
#include "dialogs/pay_dlg.h"
#include "dialogs/set_timer_dlg.h"
#include "platform/message_box.h"
#include "recording_launcher.h"
#include "recording_message_box.h"

namespace {

// Whether a reader meets control a before b: rows from the top down, a row from left to right.
// Two controls share a row when their heights overlap by more than half the lower one's.
bool ReadsBefore(const QWidget* a, const QWidget* b) {
    const QRect ra = a->geometry(), rb = b->geometry();
    const int nOverlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    if (2 * nOverlap > std::min(ra.height(), rb.height())) {
        return ra.left() < rb.left();
    }
    return ra.center().y() < rb.center().y();
}

QString Described(const QWidget* pControl) {
    if (pControl == nullptr) {
        return QStringLiteral("nothing");
    }
    QString strText = pControl->accessibleName();
    if (const auto* pButton = qobject_cast<const QAbstractButton*>(pControl)) {
        strText = pButton->text().isEmpty() ? strText : pButton->text();
    }
    return QStringLiteral("%1 %2 (%3 at %4,%5)")
        .arg(QString::fromLatin1(pControl->metaObject()->className()), pControl->objectName(),
             strText)
        .arg(pControl->x())
        .arg(pControl->y());
}

// The control of the dialog that holds the keyboard focus: a list's viewport or a picker's box
// stands for the control it belongs to.
QWidget* FocusedControl(const QDialog& dlg) {
    QWidget* pWidget = QApplication::focusWidget();
    while (pWidget != nullptr && pWidget->parentWidget() != &dlg) {
        pWidget = pWidget->parentWidget();
    }
    return pWidget;
}

// Radio buttons that exclude each other are one stop for Tab (Qt enters the group at the one
// it enters first and leaves the others to the arrow keys): each stands for the group, which is
// read where its first button is.
QWidget* TabStop(QWidget* pControl) {
    auto* pRadio = qobject_cast<QRadioButton*>(pControl);
    if (pRadio == nullptr || !pRadio->autoExclusive()) {
        return pControl;
    }
    QWidget* pFirst = nullptr;
    for (QRadioButton* pSibling :
         pRadio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (pSibling->autoExclusive() && pSibling->isVisible() && pSibling->isEnabled() &&
            (pFirst == nullptr || ReadsBefore(pSibling, pFirst))) {
            pFirst = pSibling;
        }
    }
    return pFirst;
}

// The stops that Tab can reach as the dialog stands.
std::vector<QWidget*> Reachable(const QDialog& dlg) {
    std::vector<QWidget*> arrStops;
    for (QWidget* pChild : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool bTakesTab = (pChild->focusPolicy() & Qt::TabFocus) != 0 ||
                               qobject_cast<QRadioButton*>(pChild) != nullptr;
        QWidget* pStop = TabStop(pChild);
        if (bTakesTab && pChild->isVisible() && pChild->isEnabled() &&
            std::find(arrStops.begin(), arrStops.end(), pStop) == arrStops.end()) {
            arrStops.push_back(pStop);
        }
    }
    return arrStops;
}

// Every text the dialog shows in a label or on a button.
QStringList ShownTexts(const QDialog& dlg) {
    QStringList arrTexts;
    for (const QLabel* pLabel : dlg.findChildren<QLabel*>()) {
        if (pLabel->isVisible()) {
            arrTexts << pLabel->text();
        }
    }
    for (const QAbstractButton* pButton : dlg.findChildren<QAbstractButton*>()) {
        if (pButton->isVisible()) {
            arrTexts << pButton->text();
        }
    }
    return arrTexts;
}

struct Services {
    CRecordingMessageBox messages;
    CRecordingLauncher launcher;
};

using MakeDialog = std::function<std::unique_ptr<QDialog>(Services&)>;

std::unique_ptr<QDialog> SetTimer(Services& services, int nAlertType) {
    auto pDlg = std::make_unique<CSetTimerDlg>(services.messages, MusicPlayerFactory());
    pDlg->m_strSoundPath = QDir::currentPath() + QStringLiteral("/sound/Ding.mp3");
    pDlg->m_strRepAlert = QStringLiteral("0");
    pDlg->m_nAlertType = nAlertType;
    return pDlg;
}

const struct DialogCase {
    const char* pszName;
    MakeDialog make;
    // The control that has the focus when the dialog opens, in Chinese and in English.
    int nFirstFocus[2];
} kDialogs[] = {
    {"alert settings, sound",
     [](Services& s) { return SetTimer(s, AlertSound); },
     {IDC_PREVIEW, IDC_PREVIEW}},
    {"alert settings, popup",
     [](Services& s) { return SetTimer(s, AlertNotify); },
     {IDC_SELECT, IDC_SELECT}},
    {"new countdown",
     [](Services& s) { return std::make_unique<CNewTimerDlg>(s.messages); },
     {CNewTimerDlg::IDC_NAME, CNewTimerDlg::IDC_NAME}},
    {"about",
     [](Services& s) { return std::make_unique<CAboutDlg>(s.messages, s.launcher); },
     {IDOK, IDOK}},
    {"donate",
     [](Services& s) { return std::make_unique<CPayDlg>(s.messages, s.launcher); },
     {IDC_PAY_ALIPAY_OPEN, IDOK}},
};

// Tab runs through each dialog as it is read, once round, from the control the dialog opens on;
// every list, box and edit field the dialog shows carries the name of a text it shows.
TEST(DialogFocus, TabFollowsTheReadingOrderAndEveryFieldIsNamed) {
    CInProgramFolder folder;
    for (const int nLanguage : {LanguageChinese, LanguageEnglish}) {
        CLanguageScope language(nLanguage);
        for (const DialogCase& c : kDialogs) {
            SCOPED_TRACE(std::string(c.pszName) +
                         (nLanguage == LanguageChinese ? ", Chinese" : ", English"));
            Services services;
            const std::unique_ptr<QDialog> pDlg = c.make(services);
            pDlg->show();
            pDlg->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(pDlg.get()));

            QWidget* pFirst = FocusedControl(*pDlg);
            ASSERT_NE(pFirst, nullptr);
            EXPECT_EQ(pFirst->objectName(),
                      QString::number(c.nFirstFocus[nLanguage == LanguageChinese ? 0 : 1]))
                << Described(pFirst).toStdString();

            // Tab until the focus comes back where it began.
            std::vector<QWidget*> arrCycle{TabStop(pFirst)};
            const std::vector<QWidget*> arrReachable = Reachable(*pDlg);
            // A link label may take two presses.
            for (std::size_t i = 0; i <= 2 * arrReachable.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* pNow = FocusedControl(*pDlg);
                // A link label the dialog opens on takes the first press for its link.
                if (pNow == pFirst && (i > 0 || qobject_cast<QLabel*>(pFirst) == nullptr)) {
                    break;
                }
                // A link label takes the focus itself first and then its link.
                if (TabStop(pNow) != arrCycle.back()) {
                    arrCycle.push_back(TabStop(pNow));
                }
            }
            EXPECT_EQ(FocusedControl(*pDlg), pFirst) << "Tab does not come round";

            std::vector<QWidget*> arrSorted = arrReachable;
            std::sort(arrSorted.begin(), arrSorted.end(), ReadsBefore);
            std::string strExpected, strTabbed;
            for (const QWidget* pControl : arrSorted) {
                strExpected += "\n  " + Described(pControl).toStdString();
            }
            // The round read from the control that is read first.
            const auto itTop = std::find(arrCycle.begin(), arrCycle.end(), arrSorted.front());
            if (itTop != arrCycle.end()) {
                std::rotate(arrCycle.begin(), itTop, arrCycle.end());
            }
            for (const QWidget* pControl : arrCycle) {
                strTabbed += "\n  " + Described(pControl).toStdString();
            }
            EXPECT_EQ(strTabbed, strExpected)
                << "tabbed:" << strTabbed << "\nas read:" << strExpected;

            const QStringList arrShown = ShownTexts(*pDlg);
            for (QWidget* pControl : pDlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pControl);
                ASSERT_NE(pAccessible, nullptr);
                const QAccessible::Role role = pAccessible->role();
                if (!pControl->isVisible() ||
                    (role != QAccessible::List && role != QAccessible::ComboBox &&
                     role != QAccessible::EditableText && role != QAccessible::SpinBox)) {
                    continue;
                }
                const QString strName = pAccessible->text(QAccessible::Name);
                EXPECT_FALSE(strName.isEmpty()) << Described(pControl).toStdString();
                EXPECT_TRUE(arrShown.contains(strName))
                    << Described(pControl).toStdString() << " is named " << strName.toStdString()
                    << ", which the dialog does not show";
            }
        }
    }
}

}  // namespace
