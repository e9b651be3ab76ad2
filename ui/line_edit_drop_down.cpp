#include "ui/line_edit_drop_down.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

namespace {

// The arrow of the style's own combo boxes, in the box's text colour.
QIcon ArrowIcon(const QWidget& edit) {
    constexpr int kSide = 16;
    const qreal fRatio = edit.devicePixelRatioF();
    QPixmap pixmap(QSize(kSide, kSide) * fRatio);
    pixmap.setDevicePixelRatio(fRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(&edit);
    option.rect = QRect(3, 4, kSide - 6, kSide - 8);
    option.state = QStyle::State_Enabled;
    option.palette.setColor(QPalette::ButtonText, edit.palette().color(QPalette::Text));
    option.palette.setColor(QPalette::WindowText, edit.palette().color(QPalette::Text));
    edit.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &edit);
    painter.end();
    return QIcon(pixmap);
}

// A menu would take an ampersand for a mnemonic, a tab for the start of the right-hand text and
// a line break as one.
QString MenuText(const QString& strText) {
    QString strShown = strText;
    for (QChar& c : strShown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = QLatin1Char(' ');
        }
    }
    return strShown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

CLineEditDropDown::CLineEditDropDown(QLineEdit* pEdit)
    : QObject(pEdit),
      m_pEdit(pEdit),
      m_pArrow(pEdit->addAction(ArrowIcon(*pEdit), QLineEdit::TrailingPosition)),
      m_pMenu(new QMenu(pEdit)) {
    m_pArrow->setVisible(false);
    m_pEdit->installEventFilter(this);
    connect(m_pArrow, &QAction::triggered, this, &CLineEditDropDown::Open);
    connect(m_pMenu, &QMenu::triggered, this,
            [this](QAction* pAction) { emit Chosen(pAction->data().toInt()); });
}

void CLineEditDropDown::SetItems(const QList<Item>& items) {
    m_arrItems = items;
    m_pArrow->setVisible(!m_arrItems.isEmpty());
}

void CLineEditDropDown::SetToolTip(const QString& strTip) {
    m_pArrow->setToolTip(strTip);
    m_pArrow->setText(strTip);
}

void CLineEditDropDown::Open() {
    if (m_arrItems.isEmpty() || m_pMenu->isVisible()) {
        return;
    }
    m_pMenu->clear();
    // A window of its own, the list takes no font from the box unless told.
    m_pMenu->setFont(m_pEdit->font());
    // A name far longer than the box would stretch the list across the screen.
    const QFontMetrics metrics(m_pMenu->font());
    const int nMaxTextWidth = 2 * m_pEdit->width();
    for (int n = 0; n < m_arrItems.size(); ++n) {
        const Item& item = m_arrItems[n];
        const QString strText =
            metrics.elidedText(MenuText(item.strText), Qt::ElideRight, nMaxTextWidth);
        QAction* pAction = m_pMenu->addAction(strText + QLatin1Char('\t') + MenuText(item.strSide));
        pAction->setData(n);
    }
    m_pMenu->setMinimumWidth(m_pEdit->width());
    m_pMenu->popup(m_pEdit->mapToGlobal(QPoint(0, m_pEdit->height())));
    m_pMenu->setActiveAction(m_pMenu->actions().constFirst());
}

bool CLineEditDropDown::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pEdit && pEvent->type() == QEvent::KeyPress && !m_arrItems.isEmpty()) {
        const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
        const Qt::KeyboardModifiers modifiers = pKey->modifiers() & ~Qt::KeypadModifier;
        const bool bDown = pKey->key() == Qt::Key_Down &&
                           (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier);
        if (bDown || (pKey->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)) {
            Open();
            return true;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}
