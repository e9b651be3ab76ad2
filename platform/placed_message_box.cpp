#include "platform/placed_message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <utility>

namespace {

bool IsAnswerKey(int nKey) {
    return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape;
}

}  // namespace

CPlacedMessageBox::CPlacedMessageBox(QWidget* pParent, Placer fnPlace)
    : QMessageBox(pParent), m_fnPlace(std::move(fnPlace)) {}

void CPlacedMessageBox::showEvent(QShowEvent* pEvent) {
    // The box fixes its size and the dialog centres it here, before it is mapped.
    QMessageBox::showEvent(pEvent);
    if (pEvent->spontaneous()) {
        return;
    }
    if (m_fnPlace) {
        m_fnPlace(*this);
    }
    // The keys reach the focused button first, which would take Return as a click.
    installEventFilter(this);
    for (QAbstractButton* pButton : buttons()) {
        pButton->installEventFilter(this);
    }
}

bool CPlacedMessageBox::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    if (m_bAnswering || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) {
        return QMessageBox::eventFilter(pWatched, pEvent);
    }
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    if (!IsAnswerKey(pKey->key())) {
        return QMessageBox::eventFilter(pWatched, pEvent);
    }
    // Closed at the press, the box would leave the key's release to whatever window comes up
    // next, and a tool that sends the release to the box's window (xdotool) fails on the window
    // gone, leaving the key held down: the server's repeats of it then press on in the main
    // window. The repeats of a key held since before the box came, and a release whose press
    // went elsewhere, answer nothing.
    if (type == QEvent::KeyPress) {
        if (!m_keyRepeats.IsRepeat(*pKey)) {
            m_nKeyDown = pKey->key();
        }
        return true;
    }
    if (pKey->isAutoRepeat() || std::exchange(m_nKeyDown, 0) != pKey->key()) {
        return true;
    }
    // The box's own handling of the press, which picks the focused, default or escape button.
    QKeyEvent press(QEvent::KeyPress, pKey->key(), pKey->modifiers(), pKey->text());
    m_bAnswering = true;
    QCoreApplication::sendEvent(pWatched, &press);
    m_bAnswering = false;
    return true;
}
