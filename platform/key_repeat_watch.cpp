#include "platform/key_repeat_watch.h"

#include <QCoreApplication>
#include <QKeyEvent>

CKeyRepeatWatch::CKeyRepeatWatch(QObject* pParent) : QObject(pParent) {
    if (QCoreApplication* pApplication = QCoreApplication::instance()) {
        pApplication->installEventFilter(this);
    }
}

bool CKeyRepeatWatch::IsRepeat(const QKeyEvent& press) const {
    return press.isAutoRepeat() || (m_nReleasedAt != 0 && press.key() == m_nReleasedKey &&
                                    press.timestamp() == m_nReleasedAt);
}

bool CKeyRepeatWatch::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // A key event offered to the focus object's ancestors in turn comes by more than once, with
    // the same time each time.
    if (pEvent->type() == QEvent::KeyRelease) {
        const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
        m_nReleasedKey = pKey->key();
        m_nReleasedAt = pKey->timestamp();
    }
    return QObject::eventFilter(pWatched, pEvent);
}
