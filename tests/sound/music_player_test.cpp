#include <gst/gst.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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
const QString kTwentySeconds = PathIn(kFixturesDir, "/tone_20s.mp3");
const QString kModule = PathIn(kProgramDir, "/libvorlane_gst.so");

class MusicPlayer : public ::testing::Test {
  protected:
    MusicPlayer() { m_owner.m_pPlayer = &m_player; }
    ~MusicPlayer() override { m_player.Release(); }

    // Each file is refused, and reported so once; the player still plays what comes next.
    void ExpectEachRefusedAndStillPlaying(const std::vector<QString>& arrPaths) {
        for (const QString& strPath : arrPaths) {
            SCOPED_TRACE(strPath.toStdString());
            const std::size_t nBefore = m_owner.m_arrEvents.size();
            EXPECT_TRUE(m_player.Open(strPath)) << "told later, not at once";
            ASSERT_TRUE(m_owner.WaitForEvents(nBefore + 1));
            EXPECT_EQ(m_owner.m_arrEvents.back(), EC_ERRORABORT);
        }
        ASSERT_TRUE(m_player.Open(kShort));
        m_player.Play();
        ASSERT_TRUE(m_owner.WaitForEvents(arrPaths.size() + 1));
        m_player.Stop();
        QCoreApplication::processEvents();
        std::vector<long> arrExpected(arrPaths.size(), EC_ERRORABORT);
        arrExpected.push_back(EC_COMPLETE);
        EXPECT_EQ(m_owner.m_arrEvents, arrExpected);
    }

    CPlayerOwner m_owner;
    CMusicPlayer m_player{&m_owner, m_owner.Notifier()};
};

TEST_F(MusicPlayer, PlaysToTheEndAndReportsCompletion) {
    ASSERT_TRUE(m_player.Open(kLong));
    m_owner.m_clock.start();
    EXPECT_TRUE(m_player.Play());
    EXPECT_EQ(m_player.IsPlaying(), true);
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    EXPECT_EQ(m_owner.m_arrEvents[0], EC_COMPLETE);
    EXPECT_GE(m_owner.m_arrEventMs[0], 600);
    EXPECT_TRUE(m_owner.m_bAlwaysOnOwnThread);
    // The flag stays up until the owner stops the player.
    EXPECT_EQ(m_player.IsPlaying(), true);
    EXPECT_TRUE(m_player.Stop());
    EXPECT_EQ(m_player.IsPlaying(), false);
    EXPECT_TRUE(m_player.Stop()) << "stopping a stopped player succeeds";
}

TEST_F(MusicPlayer, StopRewindsToTheStart) {
    ASSERT_TRUE(m_player.Open(kLong));
    m_player.Play();
    // Well into the sound, however slowly the machine plays it.
    ASSERT_TRUE(WaitFor([&] { return m_player.PositionMs() >= 350; }));
    EXPECT_TRUE(m_player.Stop());
    EXPECT_EQ(m_player.PositionMs(), 0);
    m_owner.m_clock.start();
    m_player.Play();
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    // The stopped playback told nothing; the whole 700 ms again, not the 350 ms or less that
    // were left.
    EXPECT_EQ(m_owner.m_arrEvents, std::vector<long>{EC_COMPLETE});
    EXPECT_GE(m_owner.m_arrEventMs[0], 600);
}

TEST_F(MusicPlayer, ASecondFilePlaysAloneFromItsStart) {
    ASSERT_TRUE(m_player.Open(kLong));
    m_player.Play();
    m_player.Stop();
    ASSERT_TRUE(m_player.Open(kShort));
    m_owner.m_clock.start();
    m_player.Play();
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    EXPECT_EQ(m_owner.m_arrEvents[0], EC_COMPLETE);
    EXPECT_GE(m_owner.m_arrEventMs[0], 330);
    // Where the ended playback stands tells which file it was, however late the report came:
    // the short one ends at 400 ms, the long one would have gone on to 700.
    const qint64 nEndMs = m_player.PositionMs();
    EXPECT_GE(nEndMs, 330);
    EXPECT_LT(nEndMs, 600);
    // Nothing of the first file follows the end of the second.
    m_player.Stop();
    QCoreApplication::processEvents();
    long lCode = 0;
    EXPECT_FALSE(m_player.GetNextEvent(lCode));
    EXPECT_EQ(m_owner.m_arrEvents.size(), 1u);
}

TEST_F(MusicPlayer, TwoEventsAreDrainedInOneNotification) {
    // Two playbacks end before the owner gets to run: the first notification takes both events
    // and the later ones (those of the ends, and of the progress before them) find the queue
    // empty.
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(m_player.Open(kShort));
        m_player.Play();
        // The owner is busy: no events are processed until the sound has ended.
        ASSERT_TRUE(m_player.WaitUntilEnded(std::chrono::seconds(20)));
        m_player.Stop();
    }
    ASSERT_TRUE(m_owner.WaitForEvents(2));
    QCoreApplication::processEvents();
    ASSERT_GE(m_owner.m_arrNotifications.size(), 2u);
    EXPECT_EQ(m_owner.m_arrNotifications[0], (std::vector<long>{EC_COMPLETE, EC_COMPLETE}));
    for (std::size_t n = 1; n < m_owner.m_arrNotifications.size(); ++n) {
        EXPECT_TRUE(m_owner.m_arrNotifications[n].empty()) << n;
    }
}

TEST_F(MusicPlayer, FilesThatCannotBeDecodedAreRefused) {
    QTemporaryDir dir;
    const QString strCorrupt = dir.filePath(QStringLiteral("Ding.mp3"));
    ASSERT_TRUE(WriteWholeFile(strCorrupt, QByteArray(4096, '\x5a')));
    ExpectEachRefusedAndStillPlaying({strCorrupt, dir.filePath(QStringLiteral("missing.mp3"))});
}

// A pipe, a device and a file whose opening is held back are refused, the last once the time a
// file has to open is up, and the player still plays what comes next.
TEST_F(MusicPlayer, FilesThatNeverGiveASoundAreRefused) {
    CUnyieldingFiles files(kShort);
    std::vector<QString> arrPaths;
    for (const QString& strPath : {files.Pipe(), CUnyieldingFiles::Device(), files.Held()}) {
        if (strPath.isEmpty()) {
            ADD_FAILURE() << "the file system here makes no pipe or holds no file back";
            continue;
        }
        arrPaths.push_back(strPath);
    }
    ExpectEachRefusedAndStillPlaying(arrPaths);
}

TEST_F(MusicPlayer, ARefusedFileLeavesNothingToPlay) {
    QTemporaryDir dir;
    ASSERT_TRUE(m_player.Open(kLong));
    ASSERT_TRUE(m_player.Open(dir.filePath(QStringLiteral("missing.mp3"))));
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    EXPECT_EQ(m_owner.m_arrEvents[0], EC_ERRORABORT);
    // Playing in the owner's eyes, which have been told; the file before stays silent.
    EXPECT_TRUE(m_player.Play());
    EXPECT_TRUE(m_player.IsPlaying());
    EXPECT_EQ(m_player.PositionMs(), -1);
    ASSERT_TRUE(m_player.Open(kShort));
    EXPECT_TRUE(m_player.Play());
    ASSERT_TRUE(m_owner.WaitForEvents(2));
    EXPECT_EQ(m_owner.m_arrEvents, (std::vector<long>{EC_ERRORABORT, EC_COMPLETE}));
}

// A report a streaming thread is still bringing when the player goes: the player does not wait
// for it, and the owner never hears of it.
TEST_F(MusicPlayer, AReportOnItsWayWhenThePlayerGoesReachesNobody) {
    std::atomic<GstBus*> pSeenBus = nullptr;
    std::atomic<bool> bArmed = false, bInside = false, bLetGo = false;
    // Only the message posted below is held, on a thread that holds none of GStreamer's locks.
    std::atomic<std::thread::id> posterId{};
    m_player.SetBusProbe([&](GstBus* pMessageBus) {
        GstBus* pNone = nullptr;
        if (pSeenBus.compare_exchange_strong(pNone, pMessageBus)) {
            gst_object_ref(pMessageBus);
        }
        if (std::this_thread::get_id() != posterId.load() || !bArmed.exchange(false)) {
            return;
        }
        bInside = true;
        // Only a broken test gets to the limit: it then ends instead of hanging.
        QElapsedTimer clock;
        clock.start();
        while (!bLetGo && clock.elapsed() < 20000) {
            std::this_thread::yield();
        }
    });
    // Played to its end first, so that the error below comes from nowhere but the test.
    ASSERT_TRUE(m_player.Open(kShort));
    m_player.Play();
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    GstBus* pBus = pSeenBus.load();
    ASSERT_NE(pBus, nullptr);
    bArmed = true;
    std::thread poster([pBus, &posterId] {
        posterId = std::this_thread::get_id();
        GError* pError = g_error_new_literal(GST_CORE_ERROR, GST_CORE_ERROR_FAILED, "held");
        gst_bus_post(pBus, gst_message_new_error(nullptr, pError, nullptr));
        g_error_free(pError);
    });
    ASSERT_TRUE(WaitFor([&] { return bInside.load(); }));
    // The player's thread may report on its way out; the probe's captures end with the test.
    m_player.SetBusProbe({});
    m_player.Release();
    const bool bReleasedWhileInside = !bLetGo;
    bLetGo = true;
    poster.join();
    gst_object_unref(pBus);
    EXPECT_TRUE(bReleasedWhileInside);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_owner.m_arrEvents, std::vector<long>{EC_COMPLETE});
    long lCode = 0;
    EXPECT_FALSE(m_player.GetNextEvent(lCode));
}

TEST_F(MusicPlayer, ADamagedFileEndsWithoutHangingTheProgram) {
    QTemporaryDir dir;
    const QString strDamaged = dir.filePath(QStringLiteral("Ring_01.mp3"));
    ASSERT_TRUE(QFile::copy(kLong, strDamaged));
    QFile file(strDamaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() / 3);
    file.write(QByteArray(static_cast<int>(file.size() / 3), '\xff'));
    file.close();
    ASSERT_TRUE(m_player.Open(strDamaged));
    m_player.Play();
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    const long lCode = m_owner.m_arrEvents[0];
    EXPECT_TRUE(lCode == EC_COMPLETE || lCode == EC_ERRORABORT) << lCode;
    QElapsedTimer clock;
    clock.start();
    m_player.Release();
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(MusicPlayer, ReleaseStopsTheSoundAndRefusesEverythingAfterwards) {
    ASSERT_TRUE(m_player.Open(kShort));
    m_player.Play();
    m_player.Release();
    EXPECT_EQ(m_player.IsPlaying(), false);
    m_player.Release();
    EXPECT_FALSE(m_player.Open(kShort));
    EXPECT_FALSE(m_player.Play());
    EXPECT_FALSE(m_player.Stop());
    long lCode = 0;
    EXPECT_FALSE(m_player.GetNextEvent(lCode));
}

// A player that plays into a sound server of the test's own, whose streams the test can see.
class MusicPlayerStreams : public ::testing::Test {
  protected:
    void SetUp() override {
        QString strWhy;
        switch (m_server.Start(strWhy)) {
            case CPrivateSoundServer::Started::CannotRun:
                GTEST_SKIP() << strWhy.toStdString();
            case CPrivateSoundServer::Started::NoAnswer:
                FAIL() << strWhy.toStdString();
            case CPrivateSoundServer::Started::Yes:
                break;
        }
        // Made once the server is there, so that its sound goes to that server.
        m_pPlayer = std::make_unique<CMusicPlayer>(&m_owner, m_owner.Notifier());
        m_owner.m_pPlayer = m_pPlayer.get();
    }
    void TearDown() override {
        m_pPlayer.reset();
        m_owner.m_pPlayer = nullptr;
    }

    static QStringList Streams() {
        bool bAnswered = false;
        const QStringList arrStreams = CPrivateSoundServer::SinkInputs(bAnswered);
        EXPECT_TRUE(bAnswered);
        return arrStreams;
    }
    // Waits until the server has exactly nStreams streams.
    static bool WaitForStreams(qsizetype nStreams) {
        return WaitFor([&] { return Streams().size() == nStreams; });
    }

    CPrivateSoundServer m_server;
    CPlayerOwner m_owner;
    std::unique_ptr<CMusicPlayer> m_pPlayer;
};

TEST_F(MusicPlayerStreams, AStoppedPlayerHoldsNoStream) {
    enum class Until { Opened, Playing, Ended };
    struct Case {
        const char* what;
        Until until;
    };
    const Case cases[] = {
        {"opened ahead and stopped before it played", Until::Opened},
        {"stopped while it played", Until::Playing},
        {"played to its end, then stopped", Until::Ended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_owner.m_arrEvents.clear();
        ASSERT_TRUE(m_pPlayer->Open(kLong));
        // Opening the file opens its stream; the alert's sound goes on it at once.
        ASSERT_TRUE(WaitForStreams(1));
        if (c.until != Until::Opened) {
            m_pPlayer->Play();
            ASSERT_TRUE(WaitFor([&] { return m_pPlayer->PositionMs() > 0; }));
        }
        if (c.until == Until::Ended) {
            ASSERT_TRUE(m_owner.WaitForEvents(1));
        }
        EXPECT_TRUE(m_pPlayer->Stop());
        // Left open, the stream would keep the server's output awake until the next sound.
        EXPECT_TRUE(WaitForStreams(0)) << Streams().join(' ').toStdString();
    }
    // Played again after all that, the last file sounds whole from its start.
    m_owner.m_arrEvents.clear();
    m_owner.m_arrEventMs.clear();
    m_owner.m_clock.start();
    EXPECT_TRUE(m_pPlayer->Play());
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    EXPECT_EQ(m_owner.m_arrEvents[0], EC_COMPLETE);
    EXPECT_GE(m_owner.m_arrEventMs[0], 600);
}

// The volume mixers list the alert under the program's name and icon, not the binary's, and as
// an alarm rather than as one of the desktop's own event sounds.
TEST_F(MusicPlayerStreams, ItsStreamIsNamedForTheMixers) {
    ASSERT_TRUE(m_pPlayer->Open(kLong));
    // The sink opens a probe stream of its own first, under the media library's name.
    QString strList;
    const auto fnNamed = [&] {
        QProcess client;
        client.start(QStringLiteral("pactl"), {"list", "sink-inputs"});
        client.waitForFinished(20000);
        strList = QString::fromUtf8(client.readAllStandardOutput());
        return strList.contains(QLatin1String("application.name = \"Vorlane\""));
    };
    ASSERT_TRUE(WaitFor(fnNamed)) << strList.toStdString();
    for (const char* pszProperty :
         {"application.id = \"org.example.Vorlane\"",
          "application.icon_name = \"org.example.Vorlane\"", "media.role = \"alarm\""}) {
        EXPECT_TRUE(strList.contains(QLatin1String(pszProperty))) << pszProperty << "\n"
                                                                  << strList.toStdString();
    }
    EXPECT_TRUE(m_pPlayer->Stop());
}

TEST_F(MusicPlayerStreams, AFileOpenedAheadIsPlayedOnTheStreamItOpened) {
    // Opening takes its own time: the stream the output settles on is the one looked at.
    ASSERT_TRUE(m_pPlayer->Open(kShort));
    ASSERT_TRUE(m_pPlayer->WaitUntilCarriedOut(std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForStreams(1));
    const QStringList arrAhead = Streams();
    // Opened again when it is wanted: nothing is done over.
    ASSERT_TRUE(m_pPlayer->Open(kShort));
    ASSERT_TRUE(m_pPlayer->WaitUntilCarriedOut(std::chrono::seconds(10)));
    EXPECT_EQ(Streams(), arrAhead);
    m_owner.m_clock.start();
    EXPECT_TRUE(m_pPlayer->Play());
    ASSERT_TRUE(m_pPlayer->WaitUntilCarriedOut(std::chrono::seconds(10)));
    EXPECT_EQ(Streams(), arrAhead);
    ASSERT_TRUE(m_owner.WaitForEvents(1));
    EXPECT_EQ(m_owner.m_arrEvents[0], EC_COMPLETE);
    EXPECT_GE(m_owner.m_arrEventMs[0], 330);
    // A file that has been played, or another file, is opened afresh on a stream of its own.
    for (const QString& strFile : {kShort, kLong}) {
        SCOPED_TRACE(strFile.toStdString());
        const QStringList arrBefore = Streams();
        ASSERT_TRUE(m_pPlayer->Open(strFile));
        ASSERT_TRUE(WaitFor([&] {
            const QStringList arrNow = Streams();
            return arrNow.size() == 1 && arrNow != arrBefore;
        }));
    }
}

// A window that goes in the middle of a long sound, as on Escape during an alert, takes the
// sound with it at once: the player neither holds the window nor lets the sound play on.
TEST_F(MusicPlayerStreams, APlayerThatGoesInTheMiddleOfALongSoundStopsIt) {
    const std::pair<const char*, std::function<std::unique_ptr<IMusicPlayer>()>> players[] = {
        {"the player on GStreamer",
         [&] { return std::make_unique<CMusicPlayer>(&m_owner, m_owner.Notifier()); }},
        {"the player of the sound module",
         [&] {
             return std::make_unique<CModulePlayer>(&m_owner, m_owner.Notifier(), kModule,
                                                    CModulePlayer::Loading::AtFirstOpen);
         }},
    };
    for (const auto& [pszPlayer, fnMake] : players) {
        SCOPED_TRACE(pszPlayer);
        m_owner.m_arrEvents.clear();
        std::unique_ptr<IMusicPlayer> pPlayer = fnMake();
        m_owner.m_pPlayer = pPlayer.get();
        ASSERT_TRUE(pPlayer->Open(kTwentySeconds));
        ASSERT_TRUE(pPlayer->Play());
        ASSERT_TRUE(WaitForStreams(1));
        QElapsedTimer clock;
        clock.start();
        m_owner.m_pPlayer = nullptr;
        pPlayer.reset();
        ASSERT_TRUE(WaitForStreams(0));
        // Cut short: the sound had nearly all its twenty seconds still to play.
        EXPECT_LT(clock.elapsed(), 10000);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_owner.m_arrEvents.empty());
    }
}

// The process of the sound server PULSE_SERVER names, as its socket tells whoever connects; 0
// when it cannot be told.
pid_t SoundServerProcess() {
    const QByteArray server = qgetenv("PULSE_SERVER");
    if (!server.startsWith("unix:")) {
        return 0;
    }
    const QByteArray path = server.mid(5);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) {
        return 0;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    const int hSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred credentials{};
    socklen_t nSize = sizeof(credentials);
    const bool bTold =
        hSocket >= 0 &&
        ::connect(hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockopt(hSocket, SOL_SOCKET, SO_PEERCRED, &credentials, &nSize) == 0;
    if (hSocket >= 0) {
        ::close(hSocket);
    }
    return bTold ? credentials.pid : 0;
}

// A sound server that hangs, as one stopped by a signal does, and never stays so past the test.
class CHungServer {
  public:
    explicit CHungServer(pid_t server) : m_server(server) { ::kill(m_server, SIGSTOP); }
    ~CHungServer() { Resume(); }
    CHungServer(const CHungServer&) = delete;
    CHungServer& operator=(const CHungServer&) = delete;
    void Resume() {
        if (std::exchange(m_server, 0) > 0) {
            ::kill(m_server, SIGCONT);
        }
    }

  private:
    pid_t m_server;
};

// While its sound server stands still, the player reports no progress, and does not take the
// standing still for an end or a failure; the position it is asked for meanwhile comes at once.
// Once the server goes on, so do the sound and the reports.
TEST_F(MusicPlayerStreams, ProgressIsToldOnlyWhileTheServerTakesTheSound) {
    const pid_t server = SoundServerProcess();
    ASSERT_GT(server, 0) << "the sound server's process cannot be told";
    ASSERT_TRUE(m_pPlayer->Open(kTwentySeconds));
    m_pPlayer->Play();
    ASSERT_TRUE(WaitFor([&] { return m_owner.m_nProgress >= 3; }));
    CHungServer hung(server);
    // What the output took before the server stopped may still be told, then nothing. Were
    // progress told by the clock, the count would never hold still for a second.
    QElapsedTimer still;
    int nSeen = m_owner.m_nProgress;
    still.start();
    ASSERT_TRUE(WaitFor([&] {
        if (std::exchange(nSeen, m_owner.m_nProgress) != m_owner.m_nProgress) {
            still.restart();
        }
        return still.elapsed() >= 1000;
    }));
    QElapsedTimer asked;
    asked.start();
    const qint64 nStoodAtMs = m_pPlayer->PositionMs();
    EXPECT_LT(asked.elapsed(), 500) << "the position waited for the server";
    EXPECT_GT(nStoodAtMs, 0);
    EXPECT_LT(nStoodAtMs, 19000);
    EXPECT_TRUE(m_owner.m_arrEvents.empty());
    hung.Resume();
    const int nStopped = m_owner.m_nProgress;
    ASSERT_TRUE(WaitFor([&] { return m_owner.m_nProgress >= nStopped + 3; }));
    EXPECT_GT(m_pPlayer->PositionMs(), nStoodAtMs);
    EXPECT_TRUE(m_owner.m_arrEvents.empty()) << "the sound went on, not ended";
    EXPECT_TRUE(m_pPlayer->Stop());
}

// What a bundled sound gives once decoded as the player decodes it: its length, and how far into
// it the first sample a listener hears comes.
struct SDecodedSound {
    bool bDecoded = false;
    qint64 nSamples = 0;
    qint64 nFirstAudible = -1;
};

SDecodedSound DecodeSound(const QString& strFile) {
    // The level at which the end-to-end tests hear a sound set in on the sink's monitor.
    constexpr int kAudible = 2000;
    SDecodedSound sound;
    gst_init(nullptr, nullptr);
    GError* pError = nullptr;
    GstElement* pPipeline = gst_parse_launch(
        "filesrc name=src ! decodebin ! audioconvert ! audioresample ! "
        "audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
        "fakesink name=sink sync=false signal-handoffs=true",
        &pError);
    if (pPipeline == nullptr) {
        ADD_FAILURE() << (pError != nullptr ? pError->message : "no pipeline");
        g_clear_error(&pError);
        return sound;
    }
    GstElement* pSource = gst_bin_get_by_name(GST_BIN(pPipeline), "src");
    g_object_set(pSource, "location", QFile::encodeName(strFile).constData(), nullptr);
    gst_object_unref(pSource);
    GstElement* pSink = gst_bin_get_by_name(GST_BIN(pPipeline), "sink");
    auto fnHandoff = +[](GstElement*, GstBuffer* pBuffer, GstPad*, gpointer pData) {
        auto* pSound = static_cast<SDecodedSound*>(pData);
        GstMapInfo map;
        if (!gst_buffer_map(pBuffer, &map, GST_MAP_READ)) {
            return;
        }
        const auto* pSamples = reinterpret_cast<const gint16*>(map.data);
        const qint64 nCount = static_cast<qint64>(map.size / 2);
        for (qint64 i = 0; i < nCount && pSound->nFirstAudible < 0; ++i) {
            if (std::abs(static_cast<int>(pSamples[i])) > kAudible) {
                pSound->nFirstAudible = pSound->nSamples + i;
            }
        }
        pSound->nSamples += nCount;
        gst_buffer_unmap(pBuffer, &map);
    };
    g_signal_connect(pSink, "handoff", G_CALLBACK(fnHandoff), &sound);
    gst_object_unref(pSink);
    gst_element_set_state(pPipeline, GST_STATE_PLAYING);
    GstBus* pBus = gst_element_get_bus(pPipeline);
    GstMessage* pMessage = gst_bus_timed_pop_filtered(
        pBus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    sound.bDecoded = pMessage != nullptr && GST_MESSAGE_TYPE(pMessage) == GST_MESSAGE_EOS;
    if (pMessage != nullptr) {
        gst_message_unref(pMessage);
    }
    gst_object_unref(pBus);
    gst_element_set_state(pPipeline, GST_STATE_NULL);
    gst_object_unref(pPipeline);
    return sound;
}

// The six alert sounds, decoded as the player decodes them, not played: each lasts long enough to
// be noticed, and each is heard from its start, since the alert is due the moment it plays.
TEST(AlertSounds, EachLastsAndIsHeardFromItsStart) {
    const char* names[] = {"Ding.mp3",          "Bugle.mp3",   "Sound of water.mp3",
                           "Fresh Morning.mp3", "Ring_01.mp3", "Ring_02.mp3"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const SDecodedSound sound = DecodeSound(PathIn(kProgramDir, "/sound/") + name);
        ASSERT_TRUE(sound.bDecoded);
        EXPECT_GE(sound.nSamples, 2 * 44100) << "shorter than two seconds";
        EXPECT_LE(sound.nSamples, 10 * 44100) << "longer than ten seconds";
        ASSERT_GE(sound.nFirstAudible, 0) << "never heard";
        // The encoder's own lead-in is about 26 ms; the alert has 50 ms in all to be heard.
        EXPECT_LE(sound.nFirstAudible * 1000 / 44100, 35) << "heard this late into the file";
    }
}

}  // namespace
