/*
 * Keeps no position of its own: the buddy's text is the value, which arrow clicks read, clamp and
 * rewrite through Step. Until a buddy is set, SetPos and Step do nothing.
 */
#include "ui/spin_button.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

CSpinButton::CSpinButton(QWidget* pParent)
    : QWidget(pParent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this)) {
    for (QToolButton* pArrow : {m_pUp, m_pDown}) {
        pArrow->setAutoRepeat(true);
        pArrow->setFocusPolicy(Qt::NoFocus);
    }
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    connect(m_pUp, &QToolButton::clicked, this, &CSpinButton::StepUp);
    connect(m_pDown, &QToolButton::clicked, this, &CSpinButton::StepDown);
}

void CSpinButton::SetRange(int nLower, int nUpper) {
    // Reversed bounds are sorted because std::clamp needs low <= high.
    m_nLower = std::min(nLower, nUpper);
    m_nUpper = std::max(nLower, nUpper);
}

void CSpinButton::SetPos(int nPos) {
    if (m_pBuddy != nullptr) {
        m_pBuddy->setText(QString::number(std::clamp(nPos, m_nLower, m_nUpper)));
    }
}

void CSpinButton::Step(int nDelta) {
    if (m_pBuddy == nullptr) {
        return;
    }
    // The box holds digits only; what is out of range starts from the nearest end.
    bool bOk = false;
    const qlonglong nNow = m_pBuddy->text().trimmed().toLongLong(&bOk);
    // Empty or unparsable text counts as the lower end and is still stepped: with 0 to 100, up
    // gives 1.
    const qlonglong nFrom = bOk ? std::clamp<qlonglong>(nNow, m_nLower, m_nUpper) : m_nLower;
    const qlonglong nNext = std::clamp<qlonglong>(nFrom + nDelta, m_nLower, m_nUpper);
    m_pBuddy->setText(QString::number(nNext));
}

void CSpinButton::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    const int nHalf = height() / 2;
    m_pUp->setGeometry(0, 0, width(), nHalf);
    // The lower arrow takes the odd pixel: height 21 splits into 10 and 11.
    m_pDown->setGeometry(0, nHalf, width(), height() - nHalf);
}
