#pragma once

#include <QWidget>

// Says a text once to a screen reader, whichever window has the keyboard, without showing
// anything: a child of the window that takes no room, read as a notification, which comes into
// view anew for each text.
class CAnnouncer final : public QWidget {
    Q_OBJECT

  public:
    explicit CAnnouncer(QWidget* pParent);

    void Announce(const QString& strText);
};
