#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>
#include <memory>
#include <optional>

#include "module_guard.h"
#include "platform/fonts.h"
#include "test_paths.h"
#include "text/language.h"

// One language for a test: g_nLanguage and, for English, the English module; both as they were
// afterwards. The font faces are those the program maps at start-up, so that texts are measured
// as users see them.
class CLanguageScope {
  public:
    explicit CLanguageScope(int nLanguage) : m_nPrevious(g_nLanguage) {
        MapWindowsFontFaces();
        g_nLanguage = nLanguage;
        if (nLanguage == LanguageEnglish) {
            m_english.emplace();
        }
    }
    ~CLanguageScope() { g_nLanguage = m_nPrevious; }
    CLanguageScope(const CLanguageScope&) = delete;
    CLanguageScope& operator=(const CLanguageScope&) = delete;

  private:
    int m_nPrevious;
    std::optional<CEnglishModuleGuard> m_english;
};

// The program's folder, with its pictures and its program file, as the current directory.
class CInProgramFolder {
  public:
    CInProgramFolder() : m_strPrevious(QDir::currentPath()) {
        QDir::setCurrent(PathIn(kProgramDir));
    }
    ~CInProgramFolder() { QDir::setCurrent(m_strPrevious); }
    CInProgramFolder(const CInProgramFolder&) = delete;
    CInProgramFolder& operator=(const CInProgramFolder&) = delete;

  private:
    QString m_strPrevious;
};

inline QWidget* ControlOf(const QWidget& dialog, int nId) {
    return dialog.findChild<QWidget*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

// Clicks a link label on its text, the way a user does.
inline void ClickLink(QWidget* pLink) {
    const QPoint ptAt(4, pLink->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, ptAt, pLink->mapToGlobal(ptAt), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, ptAt, pLink->mapToGlobal(ptAt), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pLink, &press);
    QApplication::sendEvent(pLink, &release);
}

// Every shown label of the dialog has room for its whole text: one line wide enough for the ink
// of the text, or for a label that breaks lines, as many lines as the text needs.
inline void ExpectTextsFit(const QWidget& dialog) {
    for (const QLabel* pLabel : dialog.findChildren<QLabel*>()) {
        if (!pLabel->isVisible()) {
            continue;
        }
        const QString strText =
            pLabel->textFormat() == Qt::RichText ? pLabel->accessibleName() : pLabel->text();
        const QRect rcRoom = pLabel->contentsRect();
        const QFontMetrics metrics(pLabel->font());
        if (pLabel->wordWrap()) {
            EXPECT_LE(pLabel->heightForWidth(rcRoom.width()), rcRoom.height() + 2)
                << pLabel->objectName().toStdString() << " " << strText.toStdString();
        } else {
            // One line, centred in its height: its ink must lie inside on every side.
            const QRect rcInk = metrics.tightBoundingRect(strText);
            const int nBaseline = (rcRoom.height() - metrics.height()) / 2 + metrics.ascent();
            EXPECT_LT(rcInk.right(), rcRoom.width())
                << pLabel->objectName().toStdString() << " " << strText.toStdString();
            EXPECT_GE(nBaseline + rcInk.top(), 0)
                << pLabel->objectName().toStdString() << " " << strText.toStdString();
            EXPECT_LT(nBaseline + rcInk.bottom(), rcRoom.height())
                << pLabel->objectName().toStdString() << " " << strText.toStdString();
        }
    }
}

// A place given in dialog units of 10-point 宋体 on Windows, whose base units are 7 x 13, in
// pixels as the layout loader rounds them.
inline int DluX(int nUnits) {
    return static_cast<int>(nUnits * 7 / 4.0 + 0.5);
}
inline int DluY(int nUnits) {
    return static_cast<int>(nUnits * 13 / 8.0 + 0.5);
}
inline QRect DluRect(int nX, int nY, int nWidth, int nHeight) {
    return QRect(DluX(nX), DluY(nY), DluX(nWidth), DluY(nHeight));
}

// A control of a layout, found by the place where its template puts it: labels and frames have
// no id to find them by.
inline QWidget* ControlAt(const QWidget& dialog, const QPoint& ptAt) {
    for (QWidget* pChild : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pChild->pos() == ptAt) {
            return pChild;
        }
    }
    return nullptr;
}

// Every shown check box, radio button and push button with a text has room for the whole of it,
// besides what ExpectTextsFit checks of the labels.
inline void ExpectButtonTextsFit(const QWidget& dialog) {
    for (const QAbstractButton* pButton : dialog.findChildren<QAbstractButton*>()) {
        if (!pButton->isVisible() || pButton->text().isEmpty()) {
            continue;
        }
        const QFontMetrics metrics(pButton->font());
        int nNeeded = metrics.horizontalAdvance(pButton->text());
        if (qobject_cast<const QCheckBox*>(pButton) != nullptr) {
            nNeeded +=
                pButton->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, pButton) +
                pButton->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, pButton);
        } else if (qobject_cast<const QRadioButton*>(pButton) != nullptr) {
            nNeeded +=
                pButton->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr,
                                              pButton) +
                pButton->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, pButton);
        } else {
            nNeeded += 2 * pButton->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, pButton);
        }
        EXPECT_GE(pButton->width(), nNeeded)
            << pButton->objectName().toStdString() << " " << pButton->text().toStdString();
        EXPECT_GE(pButton->height(), metrics.tightBoundingRect(pButton->text()).height())
            << pButton->objectName().toStdString() << " " << pButton->text().toStdString();
    }
}
