#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/desktop_notifier.h"

struct SNoticeLink;

// The notices on the desktop's notification server (org.freedesktop.Notifications), over a bus
// connection of the notifier's own.
//
// Everything that talks to the bus runs on a thread of the notifier's own, with an event loop:
// QtDBus makes the thread that connects wait for the bus's answer to its Hello, and the thread
// that subscribes to a signal, or destroys the object the signal is delivered to, wait for
// QtDBus's own thread, which a bus that never answers holds up as long. The notifier leaves its
// wishes, the latest notice or none, where that thread takes them, and hears the actions back
// from it through its own event loop. The thread is never joined: it ends by itself once the
// notifier has gone and the bus has let it go; what both share outlives either.
class CDbusNotifier final : public IDesktopNotifier {
    Q_OBJECT

  public:
    // strBusAddress names the bus (a D-Bus address); the session bus when empty.
    CDbusNotifier(const QString& strAppName, const QString& strIcon, const QString& strDesktopEntry,
                  QObject* pParent = nullptr, const QString& strBusAddress = QString());
    // A notice still shown stays on the desktop; Withdraw first to take it back.
    ~CDbusNotifier() override;
    CDbusNotifier(const CDbusNotifier&) = delete;
    CDbusNotifier& operator=(const CDbusNotifier&) = delete;

    void Show(const Notice& notice) override;
    void Withdraw() override;

  private:
    friend struct SNoticeLink;

    void Want(const Notice* pNotice);
    void OnAction(std::uint64_t nWish, const QString& strKey, const QString& strToken);

    std::shared_ptr<SNoticeLink> m_pLink;
    // Counts the wishes, so that an action of a notice replaced or withdrawn since is dropped.
    std::uint64_t m_nWish = 0;
    // What the bus thread is started with, at the first wish: a run that shows no notice has
    // no thread of it.
    QString m_strAppName;
    QString m_strIcon;
    QString m_strDesktopEntry;
    QString m_strBusAddress;
    bool m_bBusStarted = false;
};
