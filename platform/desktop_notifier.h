#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The desktop's own notices, one at a time: a new one replaces the one shown. Nothing here
// waits for the desktop; a desktop without a notification server shows nothing.
class IDesktopNotifier : public QObject {
    Q_OBJECT

  public:
    struct Notice {
        QString strSummary;
        QString strBody;
        // Action keys and their labels in turn; "default" is a click on the notice itself.
        QStringList actions;
        // Shown under Do Not Disturb and kept until dismissed.
        bool bCritical = false;
    };

    using QObject::QObject;
    ~IDesktopNotifier() override;

    // Posts the notice in place of the one shown; returns at once.
    virtual void Show(const Notice& notice) = 0;
    // Takes back the notice shown or on its way; returns at once.
    virtual void Withdraw() = 0;

  signals:
    // The user chose an action of the notice shown. strToken is the activation token the server
    // handed with it, empty when it gave none.
    void ActionInvoked(const QString& strKey, const QString& strToken);
};
