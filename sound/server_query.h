#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

// One question to the sound server through its own command-line client, pactl from PATH, never
// through a shell. The client runs beside the thread that asks, which hears the answer from its
// event loop and never waits for it: a server that takes the connection and never answers
// would keep the client waiting for as long as it stays up.
class CServerQuery final : public QObject {
  public:
    enum class Answer {
        Given,    // the client ended well; what it wrote comes with it
        Refused,  // the client failed, as it does when there is no server to ask
        None,     // the client could not be started, or was stopped for keeping its caller waiting
    };

    // Starts the client at once and returns. fnAnswered hears once, from this thread's event
    // loop, unless the query goes first; it may not destroy the query. A client that has not
    // answered within nLimit is killed.
    CServerQuery(const QStringList& arrArguments, std::chrono::milliseconds nLimit,
                 std::function<void(Answer, const QByteArray&)> fnAnswered);
    // A client still running is killed and left to be reaped by the event loop: nothing waits
    // for it, and none is left running behind the program.
    ~CServerQuery() override;
    CServerQuery(const CServerQuery&) = delete;
    CServerQuery& operator=(const CServerQuery&) = delete;

    // Whether there is a client to ask at all.
    static bool IsClientInstalled();

  private:
    void OnFinished(int nExitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void OnTimeUp();
    void Answered(Answer answer, const QByteArray& output);
    void LetGoOfClient();

    std::function<void(Answer, const QByteArray&)> m_fnAnswered;
    std::unique_ptr<QProcess> m_pClient;
    QTimer m_limit;
};
