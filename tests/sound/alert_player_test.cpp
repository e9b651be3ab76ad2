#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window_message.h"
#include "player_owner.h"
#include "sound/alert_player.h"
#include "sound/gst/gst_music_player.h"
#include "test_files.h"
#include "test_paths.h"
#include "unyielding_files.h"
#include "wait_for.h"

namespace {

const QString kLong = PathIn(kFixturesDir, "/tone_700ms.mp3");
const QString kShort = PathIn(kFixturesDir, "/tone_400ms.mp3");
const QString kDing = PathIn(kProgramDir, "/sound/Ding.mp3");

enum class Call { Open, Play, Stop };
struct Step {
    Call call;
    QString strPath;
};

// Makes the calls as the owner does and checks the answers the owner sees at once.
void MakeCalls(CAlertPlayer& player, const std::vector<Step>& arrSteps) {
    for (const Step& step : arrSteps) {
        switch (step.call) {
            case Call::Open:
                EXPECT_EQ(player.Open(step.strPath), 1);
                break;
            case Call::Play:
                EXPECT_TRUE(player.Play());
                EXPECT_TRUE(player.IsPlaying());
                break;
            case Call::Stop:
                EXPECT_EQ(player.Stop(), 1);
                EXPECT_FALSE(player.IsPlaying());
                break;
        }
    }
}

TEST(AlertPlayer, ReportsWhatTheRealPlayerDidInTheOrderOfTheCalls) {
    QTemporaryDir dir;
    const QString strMissing = dir.filePath(QStringLiteral("missing.mp3"));
    const QString strCorrupt = dir.filePath(QStringLiteral("Ding.mp3"));
    ASSERT_TRUE(WriteWholeFile(strCorrupt, QByteArray(4096, '\x5a')));
    const Step play{Call::Play, {}}, stop{Call::Stop, {}};
    struct Case {
        const char* what;
        std::vector<Step> arrSteps;
        // Every case ends in a sound played to its end, so that once that has been reported
        // everything before it has been too.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayerOwner owner;
        {
            CAlertPlayer player(&owner, std::make_unique<CMusicPlayer>(&owner));
            owner.m_pPlayer = &player;
            MakeCalls(player, c.arrSteps);
            ASSERT_TRUE(WaitFor([&] { return owner.m_arrEvents.size() >= c.arrEvents.size(); }));
            // Still playing in the owner's eyes until it stops the player itself.
            EXPECT_TRUE(player.IsPlaying());
            owner.m_pPlayer = nullptr;
        }
        // Whatever the player had still to tell has been posted by now.
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.m_arrEvents, c.arrEvents);
    }
}

// What a scripted inner player was asked, and the answers it gives; shared with the test
// because the player itself lives on the alert player's thread.
struct CScript {
    std::mutex mutex;
    std::condition_variable cvChanged;
    // Answers.
    int nOpenResult = 1;
    bool bPlayResult = true;
    bool bHoldOpen = false;  // Open does not return until Release
    std::deque<long> arrEvents;
    // What happened.
    std::vector<QString> arrCalls;
    bool bInsideOpen = false;
    bool bReleased = false;
    bool bHoldGaveUp = false;
    std::thread::id destroyedOn;

    void Log(const QString& strCall) {
        std::lock_guard lock(mutex);
        arrCalls.push_back(strCall);
        cvChanged.notify_all();
    }
    std::vector<QString> Calls() {
        std::lock_guard lock(mutex);
        return arrCalls;
    }
    bool InsideOpen() {
        std::lock_guard lock(mutex);
        return bInsideOpen;
    }
    void Release() {
        std::lock_guard lock(mutex);
        bReleased = true;
        cvChanged.notify_all();
    }
};

// A player whose answers the test chooses: a Play refused after an accepted Open, which no
// sound system gives on demand, and an Open that stays inside until the test lets it go.
class CScriptedPlayer final : public IMusicPlayer {
  public:
    explicit CScriptedPlayer(CScript& script) : m_script(script) {}
    ~CScriptedPlayer() override {
        std::lock_guard lock(m_script.mutex);
        m_script.destroyedOn = std::this_thread::get_id();
        m_script.arrCalls.push_back(QStringLiteral("destroyed"));
    }
    CScriptedPlayer(const CScriptedPlayer&) = delete;
    CScriptedPlayer& operator=(const CScriptedPlayer&) = delete;

    int Open(const QString& strPath) override {
        std::unique_lock lock(m_script.mutex);
        m_script.arrCalls.push_back("open " + strPath);
        if (m_script.bHoldOpen) {
            m_script.bInsideOpen = true;
            m_script.cvChanged.notify_all();
            // Only a broken test gets to the limit: it then ends instead of hanging.
            m_script.bHoldGaveUp = !m_script.cvChanged.wait_for(
                lock, std::chrono::seconds(60), [this] { return m_script.bReleased; });
            m_script.bInsideOpen = false;
        }
        return m_script.nOpenResult;
    }
    bool Play() override {
        m_script.Log(QStringLiteral("play"));
        std::lock_guard lock(m_script.mutex);
        return m_script.bPlayResult;
    }
    int Stop() override {
        m_script.Log(QStringLiteral("stop"));
        return 1;
    }
    bool GetNextEvent(long& lEventCode) override {
        std::lock_guard lock(m_script.mutex);
        if (m_script.arrEvents.empty()) {
            return false;
        }
        lEventCode = m_script.arrEvents.front();
        m_script.arrEvents.pop_front();
        return true;
    }
    bool IsPlaying() const override { return false; }

  private:
    CScript& m_script;
};

TEST(AlertPlayer, NoCallWaitsForTheInnerPlayer) {
    CScript script;
    script.bHoldOpen = true;
    CPlayerOwner owner;
    {
        CAlertPlayer player(&owner, std::make_unique<CScriptedPlayer>(script));
        EXPECT_EQ(player.Open(QStringLiteral("a.mp3")), 1);
        ASSERT_TRUE(WaitFor([&] { return script.InsideOpen(); }));
        EXPECT_TRUE(player.Play());
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_EQ(player.Stop(), 1);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_TRUE(player.Play());
        long lCode = 0;
        EXPECT_FALSE(player.GetNextEvent(lCode));
        {
            std::lock_guard lock(script.mutex);
            script.arrEvents.push_back(EC_COMPLETE);
        }
        ASSERT_TRUE(player.GetNextEvent(lCode));
        EXPECT_EQ(lCode, EC_COMPLETE);
        // All of that was answered while the inner player was still inside Open.
        EXPECT_TRUE(script.InsideOpen());
        EXPECT_EQ(script.Calls(), std::vector<QString>{"open a.mp3"});
        script.Release();
        // The calls still queued are left to the destructor.
    }
    EXPECT_FALSE(script.bHoldGaveUp);
    EXPECT_EQ(script.Calls(),
              (std::vector<QString>{"open a.mp3", "play", "stop", "play", "destroyed"}));
    EXPECT_NE(script.destroyedOn, std::this_thread::get_id())
        << "the inner player is destroyed on the alert player's thread";
}

TEST(AlertPlayer, ARefusalIsReportedOnceToTheOwner) {
    struct Case {
        const char* what;
        int nOpenResult;
        bool bPlayResult;
        std::vector<long> arrEvents;
    };
    const Case cases[] = {
        {"the file is refused", 0, false, {EC_ERRORABORT}},
        {"the file is accepted, playing it is refused", 1, false, {EC_ERRORABORT}},
        {"both are accepted", 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScript script;
        script.nOpenResult = c.nOpenResult;
        script.bPlayResult = c.bPlayResult;
        CPlayerOwner owner;
        CAlertPlayer player(&owner, std::make_unique<CScriptedPlayer>(script));
        owner.m_pPlayer = &player;
        player.Open(QStringLiteral("a.mp3"));
        player.Play();
        player.Stop();
        // The calls run one after the other: once the stop has been made, whatever the play
        // brought has been posted, and one pass of the event loop delivers it.
        ASSERT_TRUE(WaitFor([&] { return script.Calls().size() == 3; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.m_arrEvents, c.arrEvents);
        owner.m_pPlayer = nullptr;
    }
}

// At the alert, a sound that never opens is reported to the owner as refused, so that the popup
// and the message can take its place, while the hold on the file lasts far longer.
// The player's own tests sit through the bound of a held file; here it is cut short, as a held
// file is refused whatever the bound.
TEST(AlertPlayer, ASoundThatNeverOpensIsReportedAsRefused) {
    CUnyieldingFiles files(kShort);
    for (const QString& strPath : {files.Pipe(), CUnyieldingFiles::Device(), files.Held()}) {
        if (strPath.isEmpty()) {
            ADD_FAILURE() << "the file system here makes no pipe or holds no file back";
            continue;
        }
        SCOPED_TRACE(strPath.toStdString());
        CPlayerOwner owner;
        CAlertPlayer player(&owner,
                            std::make_unique<CMusicPlayer>(&owner, std::chrono::milliseconds(300)));
        owner.m_pPlayer = &player;
        player.Open(strPath);
        player.Play();
        EXPECT_TRUE(WaitFor([&] { return !owner.m_arrEvents.empty(); }));
        EXPECT_EQ(owner.m_arrEvents, std::vector<long>{EC_ERRORABORT});
        player.Stop();
        owner.m_pPlayer = nullptr;
    }
}

}  // namespace
