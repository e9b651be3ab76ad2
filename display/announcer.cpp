#include "display/announcer.h"

#include "display/notification_role.h"

CAnnouncer::CAnnouncer(QWidget* pParent) : QWidget(pParent) {
    ReadAsNotification(this);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
}

void CAnnouncer::Announce(const QString& strText) {
    // A screen reader speaks a notification as it comes into view, and reads its name then.
    hide();
    setAccessibleName(strText);
    show();
}
