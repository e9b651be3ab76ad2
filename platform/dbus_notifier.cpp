#include "platform/dbus_notifier.h"

#include <pthread.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QMetaObject>
#include <QVariantMap>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

QString Service() {
    return QStringLiteral("org.freedesktop.Notifications");
}
QString ObjectPath() {
    return QStringLiteral("/org/freedesktop/Notifications");
}
QString Interface() {
    return QStringLiteral("org.freedesktop.Notifications");
}

// What the notices are sent with, fixed for the notifier's life.
struct SIdentity {
    QString strAppName;
    QString strIcon;
    QString strDesktopEntry;
    // The session bus, as libdbus finds it, when empty.
    QString strBusAddress;
};

}  // namespace

// What the notifier and its bus thread share; either may go first.
struct SNoticeLink {
    std::mutex mutex;
    // Null once the notifier has gone. What is posted to it under the lock reaches it alive or
    // is dropped with it.
    CDbusNotifier* pOwner = nullptr;
    // The bus thread's object while its loop runs, null before and after: the same holds.
    QObject* pBus = nullptr;
    // The latest wish, a notice or none, and its count.
    std::optional<IDesktopNotifier::Notice> wanted;
    std::uint64_t nWish = 0;
    bool bWakePosted = false;
    bool bQuit = false;

    // Under the lock: has the bus thread take the wish, once however often it is woken.
    void WakeBus();
    void TellAction(std::uint64_t nShownWish, const QString& strKey, const QString& strToken);
};

namespace {

// The bus side, on its own thread: one connection, and the one notice the server shows.
class CNoticeBus final : public QObject {
    Q_OBJECT

  public:
    CNoticeBus(std::shared_ptr<SNoticeLink> pLink, SIdentity identity, QEventLoop& loop)
        : m_pLink(std::move(pLink)), m_identity(std::move(identity)), m_loop(loop) {}
    ~CNoticeBus() override { LetGoOfConnection(); }
    CNoticeBus(const CNoticeBus&) = delete;
    CNoticeBus& operator=(const CNoticeBus&) = delete;

    // Connects with the first notice: most runs show none, and a program that starts neither
    // talks to the bus for it nor keeps Qt's bus thread about.
    void Start() {
        TakeWish();
        Sync();
    }
    void OnWake() {
        TakeWish();
        Sync();
    }

  private slots:
    void OnActivationToken(uint nId, const QString& strToken) {
        if (nId != 0 && nId == m_nShownId) {
            m_strToken = strToken;
        }
    }
    void OnActionInvoked(uint nId, const QString& strKey) {
        // A token belongs to the action that follows it, whichever notice that is for.
        const QString strToken = std::exchange(m_strToken, QString());
        // While a replacement is on its way, the server still answers for the notice replaced:
        // its reply comes after any signal it sent before.
        if (nId == 0 || nId != m_nShownId || m_pNotifying) {
            return;
        }
        m_pLink->TellAction(m_nShownWish, strKey, strToken);
    }
    void OnNotificationClosed(uint nId, uint /*nReason*/) {
        if (nId != 0 && nId == m_nShownId) {
            m_nShownId = 0;
            m_strToken.clear();
        }
    }

  private:
    void TakeWish() {
        std::lock_guard lock(m_pLink->mutex);
        m_pLink->bWakePosted = false;
        m_bQuit = m_pLink->bQuit;
        if (m_pLink->nWish != m_nWish) {
            m_wanted = m_pLink->wanted;
            m_nWish = m_pLink->nWish;
        }
    }

    void Sync() {
        if (m_bQuit) {
            m_loop.quit();
            return;
        }
        // A wish made while a Notify is on its way waits for the reply, which gives the id to
        // replace or to take back.
        if (m_nWish == m_nSentWish || m_pNotifying) {
            return;
        }
        if (!m_wanted && m_nShownId == 0) {
            m_nSentWish = m_nWish;
            return;
        }
        if (!m_connection || !m_connection->isConnected()) {
            // A bus that failed is tried again for a wish made since.
            if (m_nFailedAtWish == m_nWish) {
                return;
            }
            if (!Connect()) {
                m_nFailedAtWish = m_nWish;
                return;
            }
            // What was wished while the bus took its time.
            TakeWish();
            Sync();
            return;
        }
        m_nSentWish = m_nWish;
        if (m_wanted) {
            SendNotify();
        } else {
            SendClose(std::exchange(m_nShownId, 0));
            m_strToken.clear();
        }
    }

    // Blocks this thread until the bus has answered, or failed to.
    bool Connect() {
        LetGoOfConnection();
        // The name is QtDBus's key for the connection, unique in the process.
        m_strConnection = QStringLiteral("vorlane-notices-%1-%2")
                              .arg(reinterpret_cast<quintptr>(this), 0, 16)
                              .arg(++m_nConnections);
        QDBusConnection connection =
            m_identity.strBusAddress.isEmpty()
                ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_strConnection)
                : QDBusConnection::connectToBus(m_identity.strBusAddress, m_strConnection);
        if (!connection.isConnected()) {
            QDBusConnection::disconnectFromBus(m_strConnection);
            m_strConnection.clear();
            return false;
        }
        // From the name's owner, whoever that is when the signal comes.
        connection.connect(Service(), ObjectPath(), Interface(), QStringLiteral("ActionInvoked"),
                           this, SLOT(OnActionInvoked(uint, QString)));
        connection.connect(Service(), ObjectPath(), Interface(), QStringLiteral("ActivationToken"),
                           this, SLOT(OnActivationToken(uint, QString)));
        connection.connect(Service(), ObjectPath(), Interface(),
                           QStringLiteral("NotificationClosed"), this,
                           SLOT(OnNotificationClosed(uint, uint)));
        m_connection = connection;
        return true;
    }

    // The ids of a connection gone mean nothing on the next.
    void LetGoOfConnection() {
        if (m_strConnection.isEmpty()) {
            return;
        }
        m_connection.reset();
        QDBusConnection::disconnectFromBus(m_strConnection);
        m_strConnection.clear();
        m_nShownId = 0;
        m_strToken.clear();
    }

    QDBusMessage MethodCall(const QString& strMethod) const {
        return QDBusMessage::createMethodCall(Service(), ObjectPath(), Interface(), strMethod);
    }

    void SendNotify() {
        const IDesktopNotifier::Notice& notice = *m_wanted;
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), m_identity.strDesktopEntry);
        // A byte, as the server reads it: 1 normal, 2 critical.
        hints.insert(QStringLiteral("urgency"),
                     QVariant::fromValue(static_cast<uchar>(notice.bCritical ? 2 : 1)));
        const uint nReplaces = m_nShownId;
        QDBusMessage message = MethodCall(QStringLiteral("Notify"));
        // A critical notice never expires; the others as the server likes.
        message << m_identity.strAppName << nReplaces << m_identity.strIcon << notice.strSummary
                << notice.strBody << notice.actions << hints
                << static_cast<qint32>(notice.bCritical ? 0 : -1);
        auto* pWatcher = new QDBusPendingCallWatcher(m_connection->asyncCall(message), this);
        m_pNotifying = pWatcher;
        connect(pWatcher, &QDBusPendingCallWatcher::finished, this,
                [this, pWatcher, nReplaces, nWish = m_nWish] {
                    OnNotified(pWatcher, nReplaces, nWish);
                });
    }

    void OnNotified(QDBusPendingCallWatcher* pWatcher, uint nReplaces, std::uint64_t nWish) {
        pWatcher->deleteLater();
        m_pNotifying = nullptr;
        const QDBusPendingReply<uint> reply = *pWatcher;
        // A server that failed keeps what it showed, for the next wish to replace or take back.
        if (reply.isValid() && reply.value() != 0) {
            const uint nId = reply.value();
            // One that made the replacement a notice of its own still shows the one replaced,
            // unless it has closed it since.
            if (nReplaces != 0 && nId != nReplaces && m_nShownId == nReplaces) {
                SendClose(nReplaces);
            }
            if (nId != m_nShownId) {
                m_strToken.clear();
            }
            m_nShownId = nId;
            m_nShownWish = nWish;
        }
        // What was wished meanwhile, however many wakes are still to come.
        TakeWish();
        Sync();
    }

    void SendClose(uint nId) {
        QDBusMessage message = MethodCall(QStringLiteral("CloseNotification"));
        message << nId;
        auto* pWatcher = new QDBusPendingCallWatcher(m_connection->asyncCall(message), this);
        connect(pWatcher, &QDBusPendingCallWatcher::finished, pWatcher, &QObject::deleteLater);
    }

    const std::shared_ptr<SNoticeLink> m_pLink;
    const SIdentity m_identity;
    QEventLoop& m_loop;
    std::optional<QDBusConnection> m_connection;
    QString m_strConnection;
    unsigned m_nConnections = 0;
    // The wish taken last, and the count of the one last acted on.
    std::optional<IDesktopNotifier::Notice> m_wanted;
    std::uint64_t m_nWish = 0;
    std::uint64_t m_nSentWish = 0;
    std::uint64_t m_nFailedAtWish = std::numeric_limits<std::uint64_t>::max();
    bool m_bQuit = false;
    // The Notify whose reply is on its way.
    QDBusPendingCallWatcher* m_pNotifying = nullptr;
    // The notice the server shows (0 for none), and the wish it shows.
    uint m_nShownId = 0;
    std::uint64_t m_nShownWish = 0;
    // The activation token the server sent for the notice shown, ahead of its action.
    QString m_strToken;
};

void RunBus(const std::shared_ptr<SNoticeLink>& pLink, SIdentity identity) {
    pthread_setname_np(pthread_self(), "vorlane-notices");
    QEventLoop loop;
    CNoticeBus bus(pLink, std::move(identity), loop);
    {
        std::lock_guard lock(pLink->mutex);
        if (pLink->bQuit) {
            return;
        }
        pLink->pBus = &bus;
        // Start takes the wish itself; wakes meanwhile would only repeat it.
        pLink->bWakePosted = true;
        QMetaObject::invokeMethod(&bus, &CNoticeBus::Start, Qt::QueuedConnection);
    }
    loop.exec();
    std::lock_guard lock(pLink->mutex);
    pLink->pBus = nullptr;
}

}  // namespace

void SNoticeLink::WakeBus() {
    if (pBus == nullptr || bWakePosted) {
        return;
    }
    bWakePosted = true;
    QObject* pTarget = pBus;
    QMetaObject::invokeMethod(
        pTarget, [pTarget] { static_cast<CNoticeBus*>(pTarget)->OnWake(); }, Qt::QueuedConnection);
}

void SNoticeLink::TellAction(std::uint64_t nShownWish, const QString& strKey,
                             const QString& strToken) {
    std::lock_guard lock(mutex);
    if (pOwner == nullptr) {
        return;
    }
    CDbusNotifier* pTarget = pOwner;
    QMetaObject::invokeMethod(
        pTarget,
        [pTarget, nShownWish, strKey, strToken] {
            pTarget->OnAction(nShownWish, strKey, strToken);
        },
        Qt::QueuedConnection);
}

CDbusNotifier::CDbusNotifier(const QString& strAppName, const QString& strIcon,
                             const QString& strDesktopEntry, QObject* pParent,
                             const QString& strBusAddress)
    : IDesktopNotifier(pParent),
      m_pLink(std::make_shared<SNoticeLink>()),
      m_strAppName(strAppName),
      m_strIcon(strIcon),
      m_strDesktopEntry(strDesktopEntry),
      // The session bus's address as the process has it now: libdbus reads its own once, at
      // its first connection to the session bus, and keeps it. Without one, libdbus finds it.
      m_strBusAddress(strBusAddress.isEmpty() ? qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")
                                              : strBusAddress) {
    m_pLink->pOwner = this;
}

CDbusNotifier::~CDbusNotifier() {
    std::lock_guard lock(m_pLink->mutex);
    m_pLink->pOwner = nullptr;
    m_pLink->bQuit = true;
    m_pLink->wanted.reset();
    m_pLink->WakeBus();
}

void CDbusNotifier::Show(const Notice& notice) {
    Want(&notice);
}

void CDbusNotifier::Withdraw() {
    Want(nullptr);
}

void CDbusNotifier::Want(const Notice* pNotice) {
    ++m_nWish;
    {
        std::lock_guard lock(m_pLink->mutex);
        if (pNotice != nullptr) {
            m_pLink->wanted = *pNotice;
        } else {
            m_pLink->wanted.reset();
        }
        m_pLink->nWish = m_nWish;
        m_pLink->WakeBus();
    }
    // The thread takes the wish as it starts.
    if (!std::exchange(m_bBusStarted, true)) {
        std::thread(RunBus, m_pLink,
                    SIdentity{m_strAppName, m_strIcon, m_strDesktopEntry, m_strBusAddress})
            .detach();
    }
}

void CDbusNotifier::OnAction(std::uint64_t nWish, const QString& strKey, const QString& strToken) {
    // An action of a notice replaced or withdrawn since was not chosen from the one shown.
    if (nWish == m_nWish) {
        emit ActionInvoked(strKey, strToken);
    }
}

#include "dbus_notifier.moc"
