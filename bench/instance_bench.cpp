// What the command line adds to a start: finding the socket's path, asking for a running window
// that is not there, and listening in its place; once with no socket left, once over the socket
// of a killed window.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/instance_client.h"
#include "platform/instance_server.h"
#include "platform/instance_socket.h"

namespace {

// A folder as private as a session's runtime folder, made the runtime folder for the run.
QTemporaryDir& RuntimeDir() {
    static QTemporaryDir dir;
    static const bool bSet = [] {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }();
    (void)bSet;
    return dir;
}

void LeaveStaleSocket(const QString& strPath) {
    const CSocketFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    const std::optional<sockaddr_un> address = SocketAddress(strPath);
    (void)::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
}

void BM_FirstStart(benchmark::State& state) {
    RuntimeDir();
    const bool bStale = state.range(0) != 0;
    for (auto _ : state) {
        if (bStale) {
            state.PauseTiming();
            LeaveStaleSocket(InstanceSocketPath());
            state.ResumeTiming();
        }
        const QString strPath = InstanceSocketPath();
        const InstanceAnswer answer = AskInstance(strPath, "{\"command\":\"open\"}", 10000);
        if (answer.outcome != InstanceAnswer::Outcome::NoInstance) {
            state.SkipWithError("a window answered");
            break;
        }
        CInstanceServer server([](const QByteArray&) { return QByteArray(); });
        if (server.Listen(strPath) != CInstanceServer::ListenResult::Listening) {
            state.SkipWithError("could not listen");
            break;
        }
    }
}
BENCHMARK(BM_FirstStart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
