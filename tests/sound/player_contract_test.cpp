// What every player promises its owner, checked on each of them: the player on GStreamer, the
// player of the sound module as the program loads it, and the fake the window tests use.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "fake_music_player.h"
#include "player_owner.h"
#include "private_sound_server.h"
#include "sound/gst/gst_music_player.h"
#include "sound/module_player.h"
#include "test_files.h"
#include "test_paths.h"
#include "unyielding_files.h"
#include "wait_for.h"

namespace {

const QString kLong = PathIn(kFixturesDir, "/tone_700ms.mp3");
const QString kShort = PathIn(kFixturesDir, "/tone_400ms.mp3");
const QString kDing = PathIn(kProgramDir, "/sound/Ding.mp3");
const QString kModule = PathIn(kProgramDir, "/libvorlane_gst.so");

// How each kind of player is made, and what stands in for the sound system behind the fake.
struct GstPlayer {
    static std::unique_ptr<IMusicPlayer> Make(CPlayerOwner& owner) {
        return std::make_unique<CMusicPlayer>(&owner, owner.Notifier());
    }
    // A real player's sound ends by itself, and it finds out by itself that a file is missing.
    static void LetSoundEnd(IMusicPlayer&) {}
    static void RefuseNextFile(IMusicPlayer&) {}
};

struct ModulePlayer {
    static std::unique_ptr<IMusicPlayer> Make(CPlayerOwner& owner) {
        return std::make_unique<CModulePlayer>(&owner, owner.Notifier(), kModule,
                                               CModulePlayer::Loading::AtFirstOpen);
    }
    static void LetSoundEnd(IMusicPlayer&) {}
    static void RefuseNextFile(IMusicPlayer&) {}
};

struct FakePlayer {
    static std::unique_ptr<IMusicPlayer> Make(CPlayerOwner& owner) {
        return std::make_unique<CFakeMusicPlayer>(&owner, owner.Notifier(), &m_pPlayer);
    }
    static void LetSoundEnd(IMusicPlayer&) { m_pPlayer->EndSound(); }
    static void RefuseNextFile(IMusicPlayer&) { m_pPlayer->m_bOpenRefusedLater = true; }
    static inline CFakeMusicPlayer* m_pPlayer = nullptr;
};

// A sound server of a suite's own, with the null sink its real players play into; none, and why
// in strWhy, where one cannot run here.
std::unique_ptr<CPrivateSoundServer> StartSuiteServer(QString& strWhy) {
    auto pServer = std::make_unique<CPrivateSoundServer>();
    if (pServer->Start(strWhy) != CPrivateSoundServer::Started::Yes) {
        pServer.reset();
    }
    return pServer;
}

// The real players play into a null sink of a sound server of the suite's own, when one can
// run here.
template <typename Kind>
class PlayerContract : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        QString strWhy;
        m_pServer = StartSuiteServer(strWhy).release();
    }
    static void TearDownTestSuite() {
        delete m_pServer;
        m_pServer = nullptr;
    }

    PlayerContract() : m_pPlayer(Kind::Make(m_owner)) { m_owner.m_pPlayer = m_pPlayer.get(); }
    ~PlayerContract() override {
        m_owner.m_pPlayer = nullptr;
        m_pPlayer.reset();
    }

    static inline CPrivateSoundServer* m_pServer = nullptr;
    QTemporaryDir m_dir;
    CPlayerOwner m_owner;
    std::unique_ptr<IMusicPlayer> m_pPlayer;
};

using PlayerKinds = ::testing::Types<GstPlayer, ModulePlayer, FakePlayer>;
TYPED_TEST_SUITE(PlayerContract, PlayerKinds);

TYPED_TEST(PlayerContract, APlayedSoundEndsInCompletionAndPlaysUntilStopped) {
    IMusicPlayer& player = *this->m_pPlayer;
    ASSERT_TRUE(player.Open(kShort));
    EXPECT_FALSE(player.IsPlaying()) << "opened is not playing";
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    TypeParam::LetSoundEnd(player);
    ASSERT_TRUE(this->m_owner.WaitForEvents(1));
    EXPECT_EQ(this->m_owner.m_arrEvents, std::vector<long>{EC_COMPLETE});
    EXPECT_TRUE(this->m_owner.m_bAlwaysOnOwnThread);
    // Ended, but playing in the owner's eyes until the owner stops it.
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.Stop());
    EXPECT_FALSE(player.IsPlaying());
    long lCode = 0;
    EXPECT_FALSE(player.GetNextEvent(lCode)) << "the owner has drained the queue";
}

TYPED_TEST(PlayerContract, AMissingFileIsRefusedAndTheNextOnePlays) {
    IMusicPlayer& player = *this->m_pPlayer;
    TypeParam::RefuseNextFile(player);
    if (player.Open(this->m_dir.filePath(QStringLiteral("missing.mp3")))) {
        ASSERT_TRUE(this->m_owner.WaitForEvents(1));
        EXPECT_EQ(this->m_owner.m_arrEvents, std::vector<long>{EC_ERRORABORT});
    }
    const std::size_t nRefusals = this->m_owner.m_arrEvents.size();
    player.Stop();
    // A player of its kind that has not been told to refuse anything.
    this->m_owner.m_pPlayer = nullptr;
    this->m_pPlayer.reset();
    this->m_pPlayer = TypeParam::Make(this->m_owner);
    this->m_owner.m_pPlayer = this->m_pPlayer.get();
    ASSERT_TRUE(this->m_pPlayer->Open(kShort));
    this->m_pPlayer->Play();
    TypeParam::LetSoundEnd(*this->m_pPlayer);
    ASSERT_TRUE(this->m_owner.WaitForEvents(nRefusals + 1));
    EXPECT_EQ(this->m_owner.m_arrEvents.back(), EC_COMPLETE);
    EXPECT_TRUE(this->m_owner.m_bAlwaysOnOwnThread);
}

TYPED_TEST(PlayerContract, StopEndsPlayingAtOnce) {
    IMusicPlayer& player = *this->m_pPlayer;
    ASSERT_TRUE(player.Open(kLong));
    player.Play();
    EXPECT_TRUE(player.Stop());
    EXPECT_FALSE(player.IsPlaying());
    // Played again, the sound plays from its start to its end, and that is all that is told.
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    TypeParam::LetSoundEnd(player);
    ASSERT_TRUE(this->m_owner.WaitForEvents(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(this->m_owner.m_arrEvents, std::vector<long>{EC_COMPLETE});
}

// Whatever a player had on its way to the owner when it went is never told: by the time a second
// player's report of the same kind has come, the first one's would have come before it.
TYPED_TEST(PlayerContract, NothingIsToldAfterThePlayerHasGone) {
    const QString strMissing = this->m_dir.filePath(QStringLiteral("missing.mp3"));
    CPlayerOwner owner;
    for (bool bWitness : {false, true}) {
        std::unique_ptr<IMusicPlayer> pPlayer = TypeParam::Make(owner);
        owner.m_pPlayer = pPlayer.get();
        TypeParam::RefuseNextFile(*pPlayer);
        const bool bOpened = pPlayer->Open(strMissing);
        ASSERT_TRUE(bOpened) << "refused later, not at once";
        pPlayer->Play();
        if (bWitness) {
            ASSERT_TRUE(owner.WaitForEvents(1));
            QCoreApplication::processEvents();
        }
        owner.m_pPlayer = nullptr;
    }
    EXPECT_EQ(owner.m_nNotifications, 1);
    EXPECT_EQ(owner.m_arrEvents, std::vector<long>{EC_ERRORABORT});
}

// The real players play into a null sink of a sound server of the suite's own. Without one,
// GStreamer would look for any output it can find, a JACK server's among them, and the players
// would be tested against whatever that machine has.
class RealPlayers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        QString strWhy;
        m_pServer = StartSuiteServer(strWhy);
        if (!m_pServer) {
            GTEST_FAIL() << strWhy.toStdString();
        }
    }
    static void TearDownTestSuite() { m_pServer.reset(); }

    static inline std::unique_ptr<CPrivateSoundServer> m_pServer;
};

// The real players, driven as the owners drive them; each case ends in a sound played to its
// end, so that once that has been told everything before it has been too.
TEST_F(RealPlayers, ReportWhatTheyDidInTheOrderOfTheCalls) {
    QTemporaryDir dir;
    const QString strMissing = dir.filePath(QStringLiteral("missing.mp3"));
    const QString strCorrupt = dir.filePath(QStringLiteral("Ding.mp3"));
    ASSERT_TRUE(WriteWholeFile(strCorrupt, QByteArray(4096, '\x5a')));
    enum class Call { Open, Play, Stop };
    struct Step {
        Call call;
        QString strPath;
    };
    const Step play{Call::Play, {}}, stop{Call::Stop, {}};
    struct Case {
        const char* what;
        std::vector<Step> arrSteps;
        std::vector<long> arrEvents;
    };
    const Case cases[] = {
        {"a tone plays to its end", {{Call::Open, kShort}, play}, {EC_COMPLETE}},
        {"an alert sound of the program plays to its end",
         {{Call::Open, kDing}, play},
         {EC_COMPLETE}},
        {"a missing file is reported once, and the player goes on",
         {{Call::Open, strMissing}, play, stop, {Call::Open, kShort}, play},
         {EC_ERRORABORT, EC_COMPLETE}},
        {"a file that cannot be decoded is reported once",
         {{Call::Open, strCorrupt}, play, play, stop, {Call::Open, kShort}, play},
         {EC_ERRORABORT, EC_COMPLETE}},
        {"playing with nothing opened is reported",
         {play, stop, {Call::Open, kShort}, play},
         {EC_ERRORABORT, EC_COMPLETE}},
        // Were the stop run after the second play, nothing would ever end.
        {"stopped, then played again", {{Call::Open, kLong}, play, stop, play}, {EC_COMPLETE}},
        {"a second file replaces the first before it plays",
         {{Call::Open, strMissing}, {Call::Open, kShort}, play},
         {EC_ERRORABORT, EC_COMPLETE}},
    };
    const std::pair<const char*, std::function<std::unique_ptr<IMusicPlayer>(CPlayerOwner&)>>
        players[] = {{"GStreamer", &GstPlayer::Make}, {"module", &ModulePlayer::Make}};
    for (const auto& [pszPlayer, fnMake] : players) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pszPlayer) + ": " + c.what);
            CPlayerOwner owner;
            {
                std::unique_ptr<IMusicPlayer> pPlayer = fnMake(owner);
                owner.m_pPlayer = pPlayer.get();
                for (const Step& step : c.arrSteps) {
                    switch (step.call) {
                        case Call::Open:
                            EXPECT_TRUE(pPlayer->Open(step.strPath));
                            break;
                        case Call::Play:
                            EXPECT_TRUE(pPlayer->Play());
                            EXPECT_TRUE(pPlayer->IsPlaying());
                            break;
                        case Call::Stop:
                            EXPECT_TRUE(pPlayer->Stop());
                            EXPECT_FALSE(pPlayer->IsPlaying());
                            break;
                    }
                }
                ASSERT_TRUE(owner.WaitForEvents(c.arrEvents.size()));
                EXPECT_TRUE(pPlayer->IsPlaying());
                owner.m_pPlayer = nullptr;
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(owner.m_arrEvents, c.arrEvents);
        }
    }
}

// At the alert, a sound that never opens is reported to the owner as refused, so that the popup
// and the message can take its place, while the hold on the file lasts far longer. The bound is
// cut short here, as a held file is refused whatever the bound.
TEST_F(RealPlayers, ASoundThatNeverOpensIsReportedAsRefused) {
    CUnyieldingFiles files(kShort);
    for (const QString& strPath : {files.Pipe(), CUnyieldingFiles::Device(), files.Held()}) {
        if (strPath.isEmpty()) {
            ADD_FAILURE() << "the file system here makes no pipe or holds no file back";
            continue;
        }
        SCOPED_TRACE(strPath.toStdString());
        CPlayerOwner owner;
        CMusicPlayer player(&owner, owner.Notifier(), std::chrono::milliseconds(300));
        owner.m_pPlayer = &player;
        EXPECT_TRUE(player.Open(strPath));
        player.Play();
        EXPECT_TRUE(owner.WaitForEvents(1));
        EXPECT_EQ(owner.m_arrEvents, std::vector<long>{EC_ERRORABORT});
        player.Stop();
        owner.m_pPlayer = nullptr;
    }
}

// A sound server that takes the connection and never answers holds the media library: the
// player's calls, and the player's end, wait for none of it.
TEST_F(RealPlayers, NoCallWaitsForASoundServerThatNeverAnswers) {
    const std::pair<const char*, std::function<std::unique_ptr<IMusicPlayer>(CPlayerOwner&)>>
        players[] = {{"GStreamer", &GstPlayer::Make}, {"module", &ModulePlayer::Make}};
    for (const auto& [pszPlayer, fnMake] : players) {
        SCOPED_TRACE(pszPlayer);
        CSilentSoundServer server;
        ASSERT_TRUE(server.Listen());
        CPlayerOwner owner;
        std::unique_ptr<IMusicPlayer> pPlayer = fnMake(owner);
        owner.m_pPlayer = pPlayer.get();
        EXPECT_TRUE(pPlayer->Open(kShort));
        // The player is inside the media library now, held by the server.
        ASSERT_TRUE(server.WaitForCaller());
        EXPECT_TRUE(pPlayer->Play());
        EXPECT_TRUE(pPlayer->IsPlaying());
        EXPECT_TRUE(pPlayer->Stop());
        EXPECT_FALSE(pPlayer->IsPlaying());
        EXPECT_TRUE(pPlayer->Open(kLong));
        EXPECT_TRUE(pPlayer->Play());
        long lCode = 0;
        EXPECT_FALSE(pPlayer->GetNextEvent(lCode));
        owner.m_pPlayer = nullptr;
        pPlayer.reset();
        // All of that, the player's end included, came and went while the media library was
        // still waiting for the server.
        EXPECT_TRUE(server.IsCallerStillWaiting());
        server.HangUp();
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.m_nNotifications, 0);
    }
}

}  // namespace
