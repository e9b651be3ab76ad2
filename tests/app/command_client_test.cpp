#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/command_client.h"
#include "platform/instance_server.h"
#include "waiting_in.h"

namespace {

CommandLine Parse(const QStringList& arguments) {
    QString strError;
    const std::optional<CommandLine> command = ParseCommandLine(arguments, strError);
    EXPECT_TRUE(command) << strError.toStdString();
    return command.value_or(CommandLine{});
}

// A window of the folder may be open where none can be reached: a command fails with the
// reason rather than answering as if none were open, and a plain start opens its window after
// saying that it may not be the only one.
TEST(RunCommandElsewhere, WithoutAUsableSocketACommandFailsWithTheReason) {
    QTemporaryDir dir;
    const QString strLink = dir.filePath(QStringLiteral("vorlane.socket"));
    ASSERT_EQ(::symlink("/nonexistent/vorlane.socket", QFile::encodeName(strLink).constData()), 0);
    const QString strNoFolder = QStringLiteral("no runtime folder is set (XDG_RUNTIME_DIR)");
    // The path and the reason given with it, and the reason then told.
    const struct {
        QString strPath;
        QString strWhyNoSocket;
        QString strWhy;
    } places[] = {
        {QString(), strNoFolder, strNoFolder},
        {strLink, QString(), strLink + QStringLiteral(" is a symbolic link")},
    };
    const QStringList commands[] = {
        {QStringLiteral("--stop")},
        {QStringLiteral("--pause")},
        {QStringLiteral("--resume")},
        {QStringLiteral("--snooze")},
        {QStringLiteral("--status")},
        {QStringLiteral("--status"), QStringLiteral("--json")},
        {QStringLiteral("--start"), QStringLiteral("5m")},
    };
    for (const auto& place : places) {
        for (const QStringList& arguments : commands) {
            const CommandLine command = Parse(arguments);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            const std::optional<int> nExitCode =
                RunCommandElsewhere(command, place.strPath, place.strWhyNoSocket);
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            const std::string name =
                arguments.join(' ').toStdString() + " at " + place.strPath.toStdString();
            EXPECT_EQ(nExitCode, std::optional<int>(kExitCommandRefused)) << name;
            EXPECT_EQ(out, "") << name;
            EXPECT_EQ(
                err,
                ("vorlane: the window cannot be reached: " + place.strWhy + '\n').toStdString())
                << name;
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunCommandElsewhere(CommandLine{}, place.strPath, place.strWhyNoSocket),
                  std::nullopt);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, ("vorlane: this window keeps no other from opening on the same settings: " +
                        place.strWhy + '\n')
                           .toStdString());
    }
    EXPECT_TRUE(QFileInfo(strLink).isSymLink()) << "the link was removed";
}

// A start that found a window which was ending by the time it asked takes that window's place
// with a socket of its own, so that the next start finds it, rather than opening a window that
// nobody can reach.
TEST(ListenOrHandOver, AStartThatFindsAWindowEndingTakesItsPlace) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("vorlane.socket"));
    const auto fnUnused = [](const QByteArray&) { return QByteArray(); };
    // Listening, and not serving: its window's loop has ended. This thread handles no events
    // while the start asks it.
    auto pEnding = std::make_unique<CInstanceServer>(fnUnused);
    ASSERT_EQ(pEnding->Listen(strPath), CInstanceServer::ListenResult::Listening);
    std::atomic<pid_t> nThread = 0;
    std::atomic<bool> bDecided = false;
    std::atomic<bool> bChecked = false;
    std::optional<int> nExitCode = -1;
    std::unique_ptr<QThread> pStart(QThread::create([&] {
        nThread = ::gettid();
        CInstanceServer server(fnUnused);
        nExitCode = ListenOrHandOver(server, CommandLine{}, strPath);
        bDecided = true;
        while (!bChecked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }));
    pStart->start();
    // Ended only once the start waits for its answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!bDecided && WaitingIn(nThread) != SYS_poll && WaitingIn(nThread) != SYS_ppoll &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(bDecided) << "the start did not ask the window";
    pEnding.reset();
    while (!bDecided && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(bDecided);
    EXPECT_EQ(nExitCode, std::nullopt) << "the start did not open the window";
    {
        CInstanceServer next(fnUnused);
        EXPECT_EQ(next.Listen(strPath), CInstanceServer::ListenResult::Taken)
            << "the start's window has no socket";
    }
    bChecked = true;
    pStart->wait();
    EXPECT_FALSE(QFile::exists(strPath));
}

}  // namespace
