#include "sound/server_query.h"

#include <QMetaObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <utility>

#include "platform/child_process.h"

namespace {

QString ClientFile() {
    return QStandardPaths::findExecutable(QStringLiteral("pactl"));
}

// Kills a client that is still running and deletes it once it has been reaped, which the event
// loop sees at once for a killed process.
void LeaveToReaper(std::unique_ptr<QProcess> pOwnedClient) {
    QProcess* pClient = pOwnedClient.release();
    if (pClient->state() == QProcess::NotRunning) {
        delete pClient;
        return;
    }
    QObject::connect(pClient, &QProcess::finished, pClient, &QObject::deleteLater);
    // A client given up on before it started never finishes.
    QObject::connect(pClient, &QProcess::errorOccurred, pClient,
                     [pClient](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             pClient->deleteLater();
                         }
                     });
    pClient->kill();
}

}  // namespace

CServerQuery::CServerQuery(const QStringList& arrArguments, std::chrono::milliseconds nLimit,
                           std::function<void(Answer, const QByteArray&)> fnAnswered)
    : m_fnAnswered(std::move(fnAnswered)), m_pClient(std::make_unique<QProcess>()) {
    // Its answers are translated otherwise.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    m_pClient->setProcessEnvironment(environment);
    m_pClient->setStandardInputFile(QProcess::nullDevice());
    m_pClient->setStandardErrorFile(QProcess::nullDevice());
    // A client still waiting when the program ends goes with it.
    EndWithStarter(*m_pClient);
    // Queued, so that an answer never comes from inside this constructor, as a client that
    // cannot be started would give it.
    connect(m_pClient.get(), &QProcess::finished, this, &CServerQuery::OnFinished,
            Qt::QueuedConnection);
    connect(m_pClient.get(), &QProcess::errorOccurred, this, &CServerQuery::OnError,
            Qt::QueuedConnection);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &CServerQuery::OnTimeUp);
    m_limit.start(nLimit);
    const QString strClient = ClientFile();
    if (strClient.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { OnError(QProcess::FailedToStart); }, Qt::QueuedConnection);
        return;
    }
    m_pClient->start(strClient, arrArguments);
}

CServerQuery::~CServerQuery() {
    LetGoOfClient();
}

bool CServerQuery::IsClientInstalled() {
    return !ClientFile().isEmpty();
}

void CServerQuery::OnFinished(int nExitCode, QProcess::ExitStatus status) {
    if (!m_pClient) {
        return;
    }
    if (status != QProcess::NormalExit || nExitCode != 0) {
        Answered(Answer::Refused, QByteArray());
        return;
    }
    Answered(Answer::Given, m_pClient->readAllStandardOutput());
}

void CServerQuery::OnError(QProcess::ProcessError error) {
    // A crash or a failed read still finishes; only a client that never ran does not.
    if (error == QProcess::FailedToStart) {
        Answered(Answer::None, QByteArray());
    }
}

void CServerQuery::OnTimeUp() {
    Answered(Answer::None, QByteArray());
}

void CServerQuery::Answered(Answer answer, const QByteArray& output) {
    if (!m_pClient) {
        return;
    }
    LetGoOfClient();
    m_fnAnswered(answer, output);
}

void CServerQuery::LetGoOfClient() {
    m_limit.stop();
    if (!m_pClient) {
        return;
    }
    m_pClient->disconnect(this);
    LeaveToReaper(std::move(m_pClient));
}
