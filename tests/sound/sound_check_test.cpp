#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "private_sound_server.h"
#include "sound/sound_check.h"
#include "sound/sound_checker.h"
#include "test_files.h"
#include "test_paths.h"
#include "unyielding_files.h"
#include "wait_for.h"

void PrintTo(SoundCheck check, std::ostream* pStream) {
    const char* names[] = {"Playable", "FileUnplayable", "NoOutput", "Muted"};
    *pStream << names[static_cast<int>(check)];
}

namespace {

const QString kTone = PathIn(kFixturesDir, "/tone_400ms.mp3");
const QString kDing = PathIn(kProgramDir, "/sound/Ding.mp3");
// The check runs in the sound module, which the program loads from its own folder.
const QString kModule = PathIn(kProgramDir, "/libvorlane_gst.so");

SoundCheck CheckWithTheProgramsModule(const QString& strPath, const SoundCheckLimits& limits = {}) {
    return CheckSoundWithModule(kModule, strPath, limits);
}

// Limits of the program's own but for one wait, cut short, so that a test sees that wait run
// out in a moment. Each is cut only where nothing but the run-out can be the answer, so that a
// slow machine never turns another answer into it.
SoundCheckLimits WithServerAnswerWithin(std::chrono::milliseconds nWait) {
    SoundCheckLimits limits;
    limits.nServerAnswer = nWait;
    return limits;
}
SoundCheckLimits WithFileBound(std::chrono::milliseconds nWait) {
    SoundCheckLimits limits;
    limits.nFileBound = nWait;
    return limits;
}
constexpr std::chrono::milliseconds kShortWait{300};

enum class Output {
    Server,        // a sound server of the test's own, answering
    MutedServer,   // the same with its one sink muted
    NoServer,      // the sound server named is not there
    SilentServer,  // one is there and takes the connection, but never answers
};
enum class File { Tone, AlertSound, Missing, NotSound };

struct Case {
    const char* name;
    File file;
    Output output;
    SoundCheck expected;
};

// Names the case in the test's name instead of its bytes.
void PrintTo(const Case& c, std::ostream* pStream) {
    *pStream << c.name;
}

class SoundCheckFor : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(WriteWholeFile(Path(File::NotSound), "Not a sound at all.\n"));
        if (GetParam().output == Output::SilentServer) {
            m_pSilent = std::make_unique<CSilentSoundServer>();
            ASSERT_TRUE(m_pSilent->Listen());
            return;
        }
        if (GetParam().output == Output::NoServer) {
            // A server named that is not there.
            m_pNoServer = std::make_unique<CPulseServerSetting>(
                "unix:" + m_dir.filePath(QStringLiteral("none")));
            return;
        }
        m_pServer = std::make_unique<CPrivateSoundServer>();
        QString strWhy;
        switch (m_pServer->Start(strWhy)) {
            case CPrivateSoundServer::Started::CannotRun:
                GTEST_SKIP() << strWhy.toStdString();
            case CPrivateSoundServer::Started::NoAnswer:
                FAIL() << strWhy.toStdString();
            case CPrivateSoundServer::Started::Yes:
                break;
        }
        if (GetParam().output == Output::MutedServer) {
            ASSERT_TRUE(CPrivateSoundServer::Pactl(
                {QStringLiteral("set-sink-mute"), CPrivateSoundServer::kSink, "1"}));
        }
    }

    QString Path(File file) const {
        switch (file) {
            case File::Tone:
                return kTone;
            case File::AlertSound:
                return kDing;
            case File::Missing:
                return m_dir.filePath(QStringLiteral("missing.mp3"));
            case File::NotSound:
                break;
        }
        return m_dir.filePath(QStringLiteral("Ring_01.mp3"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CPrivateSoundServer> m_pServer;
    std::unique_ptr<CPulseServerSetting> m_pNoServer;
    std::unique_ptr<CSilentSoundServer> m_pSilent;
};

TEST_P(SoundCheckFor, TellsWhetherTheSoundWillBeHeard) {
    // A silent server never answers, however long it is given; how the program's own limit
    // runs out is seen once, below.
    const SoundCheckLimits limits = GetParam().output == Output::SilentServer
                                        ? WithServerAnswerWithin(kShortWait)
                                        : SoundCheckLimits{};
    EXPECT_EQ(CheckWithTheProgramsModule(Path(GetParam().file), limits), GetParam().expected);
}

// A machine whose sound card ALSA can play on without a server would answer Playable where no
// server is reachable, and rightly so; the machines these tests run on have none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundCheckFor,
    ::testing::Values(
        Case{"ToneWithAServer", File::Tone, Output::Server, SoundCheck::Playable},
        Case{"AlertSoundWithAServer", File::AlertSound, Output::Server, SoundCheck::Playable},
        Case{"MissingFile", File::Missing, Output::Server, SoundCheck::FileUnplayable},
        Case{"FileThatIsNoSound", File::NotSound, Output::Server, SoundCheck::FileUnplayable},
        Case{"ToneWithNoServer", File::Tone, Output::NoServer, SoundCheck::NoOutput},
        Case{"NoSoundWithNoServer", File::NotSound, Output::NoServer, SoundCheck::FileUnplayable},
        Case{"ToneWithASilentServer", File::Tone, Output::SilentServer, SoundCheck::NoOutput},
        Case{"ToneIntoAMutedSink", File::Tone, Output::MutedServer, SoundCheck::Muted}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The check as the program makes it gives up on a server that takes the call and never
// answers, and says the sound would go nowhere.
TEST(SoundCheck, GivesUpOnASilentServerWithinTheProgramsOwnLimits) {
    CSilentSoundServer server;
    ASSERT_TRUE(server.Listen());
    EXPECT_EQ(CheckWithTheProgramsModule(kTone, SoundCheckLimits{}), SoundCheck::NoOutput);
}

// A pipe, a device and a file whose opening is held back never give a sound: the check says so
// rather than wait on them, also for the file held back for longer than any check may take.
// The players' tests sit through the bound of a held file; here it is cut short.
TEST(SoundCheck, FilesThatNeverGiveASoundAreUnplayable) {
    CUnyieldingFiles files(kTone);
    for (const QString& strPath : {files.Pipe(), CUnyieldingFiles::Device(), files.Held()}) {
        if (strPath.isEmpty()) {
            ADD_FAILURE() << "the file system here makes no pipe or holds no file back";
            continue;
        }
        EXPECT_EQ(CheckWithTheProgramsModule(strPath, WithFileBound(kShortWait)),
                  SoundCheck::FileUnplayable)
            << strPath.toStdString();
    }
}

// The sound server's clients this process has started and not yet reaped, found in /proc.
std::vector<int> ServerClientsOfOurs() {
    std::vector<int> arrClients;
    const QString strParent = QString::number(::getpid());
    for (const QString& strPid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(strPid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // pid (name) state parent ...; the name may hold anything, the fields after it not.
        const QByteArray line = stat.readAll();
        const qsizetype nNameEnd = line.lastIndexOf(')');
        const qsizetype nNameStart = line.indexOf('(');
        if (nNameStart < 0 || nNameEnd < nNameStart) {
            continue;
        }
        const QList<QByteArray> arrFields = line.mid(nNameEnd + 2).split(' ');
        if (line.mid(nNameStart + 1, nNameEnd - nNameStart - 1) == "pactl" &&
            arrFields.size() > 1 && arrFields[1] == strParent.toLatin1()) {
            arrClients.push_back(strPid.toInt());
        }
    }
    return arrClients;
}

// A window as the main window will be: told each result, it notes it and on which thread.
class COwner : public QObject {
  public:
    std::function<void(SoundCheck, const QString&)> Receiver() {
        return [this](SoundCheck result, const QString& strPath) {
            m_bAlwaysOnOwnThread = m_bAlwaysOnOwnThread && QThread::currentThread() == thread();
            m_arrResults.emplace_back(result, strPath.toStdString());
        };
    }

    bool m_bAlwaysOnOwnThread = true;
    std::vector<std::pair<SoundCheck, std::string>> m_arrResults;  // as gtest prints them
};

class SoundChecker : public ::testing::Test {
  protected:
    // A silent server holds a check until the test hangs it up; the limit is longer than any
    // test waits, so that it never ends the hold before the test does.
    SoundCheckSteps Check() {
        SoundCheckSteps steps =
            SoundCheckWithModule(kModule, WithServerAnswerWithin(std::chrono::minutes(1)));
        steps.fnCanOpen = [pDone = m_pChecksDone,
                           fnCanOpen = steps.fnCanOpen](const QString& strPath) {
            const bool bCanOpen = fnCanOpen(strPath);
            if (!bCanOpen) {
                ++*pDone;
            }
            return bCanOpen;
        };
        steps.fnPreroll = [pDone = m_pChecksDone,
                           fnPreroll = steps.fnPreroll](const QString& strPath) {
            const SoundPreroll preroll = fnPreroll(strPath);
            ++*pDone;
            return preroll;
        };
        return steps;
    }

    QTemporaryDir m_dir;
    COwner m_owner;
    // How many checks have opened their file or found that they cannot, counted on the threads
    // of those steps; a server query may follow.
    std::shared_ptr<std::atomic<int>> m_pChecksDone = std::make_shared<std::atomic<int>>(0);
    CSoundChecker m_checker{&m_owner, Check(), m_owner.Receiver()};
};

TEST_F(SoundChecker, TellsTheOwnerOnItsThreadWhenItsResultIsReady) {
    const QString strMissing = m_dir.filePath(QStringLiteral("missing.mp3"));
    m_checker.Start(strMissing);
    ASSERT_TRUE(WaitFor([&] { return !m_owner.m_arrResults.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_owner.m_arrResults.size(), 1u) << "a result is told once";
    EXPECT_EQ(m_owner.m_arrResults[0].first, SoundCheck::FileUnplayable);
    EXPECT_EQ(m_owner.m_arrResults[0].second, strMissing.toStdString());
    EXPECT_TRUE(m_owner.m_bAlwaysOnOwnThread);
}

TEST_F(SoundChecker, DropsTheResultOfAFileAskedAboutBeforeTheLatest) {
    // The tone is still being checked, held by a server that does not answer, when the first
    // missing file is asked about.
    CSilentSoundServer server;
    ASSERT_TRUE(server.Listen());
    const QString strFirst = m_dir.filePath(QStringLiteral("first.mp3"));
    const QString strSecond = m_dir.filePath(QStringLiteral("second.mp3"));
    m_checker.Start(kTone);
    ASSERT_TRUE(server.WaitForCaller());
    m_checker.Start(strFirst);
    // Only now may the tone's check end, and only with an answer nobody wants any more.
    server.HangUp();
    ASSERT_TRUE(WaitFor([&] { return !m_owner.m_arrResults.empty(); }));
    // Once more, so that a late answer about the tone would have come before this one.
    m_checker.Start(strSecond);
    ASSERT_TRUE(WaitFor([&] { return m_owner.m_arrResults.size() >= 2; }));
    QCoreApplication::processEvents();
    const std::vector<std::pair<SoundCheck, std::string>> arrExpected = {
        {SoundCheck::FileUnplayable, strFirst.toStdString()},
        {SoundCheck::FileUnplayable, strSecond.toStdString()}};
    EXPECT_EQ(m_owner.m_arrResults, arrExpected);
}

TEST_F(SoundChecker, AResultNotYetToldIsDroppedByALaterStart) {
    // The missing file's answer is on its way, not yet told: the event loop has not run.
    m_checker.Start(m_dir.filePath(QStringLiteral("missing.mp3")));
    while (m_pChecksDone->load() < 1) {
        std::this_thread::yield();
    }
    CSilentSoundServer server;
    ASSERT_TRUE(server.Listen());
    m_checker.Start(kTone);
    // The tone's check is held by the server; the earlier answer must not pass for it.
    ASSERT_TRUE(server.WaitForCaller());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_owner.m_arrResults.empty());
    // The server gone, the tone's check ends, and that is the one answer told.
    server.HangUp();
    ASSERT_TRUE(WaitFor([&] { return !m_owner.m_arrResults.empty(); }));
    QCoreApplication::processEvents();
    const std::vector<std::pair<SoundCheck, std::string>> arrExpected = {
        {SoundCheck::NoOutput, kTone.toStdString()}};
    EXPECT_EQ(m_owner.m_arrResults, arrExpected);
}

// A window that goes while a silent server holds its check: the checker goes at once, the
// sound server's client it was waiting on goes with it rather than live on behind the program,
// and nothing is told afterwards.
TEST_F(SoundChecker, GoesWithoutWaitingForACheckLeavingNoClientAndTellsNothingAfterwards) {
    CSilentSoundServer server;
    ASSERT_TRUE(server.Listen());
    COwner owner;
    // Lives as long as whatever the checker shares with its threads.
    auto pSentinel = std::make_shared<int>(0);
    auto pChecker = std::make_unique<CSoundChecker>(
        &owner, Check(),
        [pSentinel, fnReceive = owner.Receiver()](SoundCheck result, const QString& strPath) {
            fnReceive(result, strPath);
        });
    pChecker->Start(kTone);
    ASSERT_TRUE(server.WaitForCaller());
    ASSERT_FALSE(ServerClientsOfOurs().empty()) << "the server is asked by a client of our own";
    pChecker.reset();
    EXPECT_TRUE(WaitFor([] { return ServerClientsOfOurs().empty(); }))
        << "a client is left running: " << ::testing::PrintToString(ServerClientsOfOurs());
    EXPECT_FALSE(server.IsCallerStillWaiting());
    server.HangUp();
    // The checker's threads have let go of everything, and anything posted has been delivered.
    ASSERT_TRUE(WaitFor([&] { return pSentinel.use_count() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.m_arrResults.empty());
}

// A server that takes the call and never answers holds the check for no longer than the
// program's own limit, and holds nothing of the owner's thread meanwhile: its event loop turns
// all the while the server's client waits.
TEST_F(SoundChecker, ASilentServerHoldsTheCheckWithinItsLimitAndNeverTheOwnersThread) {
    CSilentSoundServer server;
    ASSERT_TRUE(server.Listen());
    COwner owner;
    CSoundChecker checker(&owner, SoundCheckWithModule(kModule), owner.Receiver());
    int nTurnsWhileAsking = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (!ServerClientsOfOurs().empty()) {
            ++nTurnsWhileAsking;
        }
    });
    turns.start(10);
    checker.Start(kTone);
    ASSERT_TRUE(WaitFor([&] { return !owner.m_arrResults.empty(); }));
    // The server still listens and never answered: only the limit can have ended the wait.
    const std::vector<std::pair<SoundCheck, std::string>> arrExpected = {
        {SoundCheck::NoOutput, kTone.toStdString()}};
    EXPECT_EQ(owner.m_arrResults, arrExpected);
    EXPECT_GT(nTurnsWhileAsking, 0);
    EXPECT_TRUE(WaitFor([] { return ServerClientsOfOurs().empty(); }))
        << "the client kept waiting is left running";
}

}  // namespace
