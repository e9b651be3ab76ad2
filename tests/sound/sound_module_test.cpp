#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "player_owner.h"
#include "private_sound_server.h"
#include "program_folder.h"
#include "sound/gst/gst_music_player.h"
#include "sound/module_player.h"
#include "sound/sound_check.h"
#include "sound/sound_module.h"
#include "test_files.h"
#include "test_paths.h"
#include "wait_for.h"

namespace {

const QString kModule = PathIn(kProgramDir, "/libvorlane_gst.so");
const QString kOtherBuildModule = PathIn(kFixturesDir, "/other_build/libvorlane_gst.so");
const QString kShort = PathIn(kFixturesDir, "/tone_400ms.mp3");

// The file of the shared library this process has loaded that holds the function named.
QString LibraryOf(const char* pszFunction) {
    Dl_info info{};
    void* pFunction = ::dlsym(RTLD_DEFAULT, pszFunction);
    return pFunction != nullptr && ::dladdr(pFunction, &info) != 0 && info.dli_fname != nullptr
               ? QFile::decodeName(info.dli_fname)
               : QString();
}

// Whether the process has mapped the file at strPath.
bool IsMapped(const QString& strPath) {
    return ReadWholeFile(QStringLiteral("/proc/self/maps")).contains(QFile::encodeName(strPath));
}

// What the owner of an alert player on the inner player made by fnMake hears of an alert of
// strFile, which opens, plays and stops it: the events, and how often it was told.
std::pair<std::vector<long>, int> HeardOfAnAlert(
    const std::function<std::unique_ptr<IMusicPlayer>(CPlayerOwner&)>& fnMake,
    const QString& strFile) {
    CPlayerOwner owner;
    {
        std::unique_ptr<IMusicPlayer> pPlayer = fnMake(owner);
        owner.m_pPlayer = pPlayer.get();
        pPlayer->Open(strFile);
        pPlayer->Play();
        pPlayer->Stop();
        WaitFor([&] { return !owner.m_arrEvents.empty(); });
        owner.m_pPlayer = nullptr;
    }
    // Anything more the player told before it went is waiting to be delivered.
    QCoreApplication::processEvents();
    return {owner.m_arrEvents, owner.m_nNotifications};
}

TEST(SoundModule, ThePlayerOfTheModulePlaysTheAlertAsTheProgramMakesIt) {
    CPlayerOwner owner;
    {
        // The alert player as the program makes it, with the module from the program's folder.
        CModulePlayer player(&owner, owner.Notifier(), kModule,
                             CModulePlayer::Loading::AtFirstOpen);
        owner.m_pPlayer = &player;
        EXPECT_TRUE(player.Open(kShort));
        EXPECT_TRUE(player.Play());
        ASSERT_TRUE(WaitFor([&] { return !owner.m_arrEvents.empty(); }));
        EXPECT_EQ(owner.m_arrEvents, std::vector<long>{EC_COMPLETE});
        EXPECT_TRUE(owner.m_bAlwaysOnOwnThread);
        EXPECT_TRUE(player.HasModulePlayer());
        EXPECT_TRUE(player.Stop());
        EXPECT_FALSE(player.IsPlaying());
        owner.m_pPlayer = nullptr;
    }
    CSoundModule module(kModule);
    ASSERT_TRUE(module.Load()) << module.ErrorText().toStdString();
    EXPECT_EQ(module.Backend()->nVersion, kSoundBackendVersion);
}

TEST(SoundModule, ThePreviewPlayerLoadsTheModuleAheadAndPlays) {
    CPlayerOwner owner;
    CModulePlayer player(&owner, owner.Notifier(), kModule, CModulePlayer::Loading::Ahead);
    owner.m_pPlayer = &player;
    // Loaded before anything is asked of it.
    EXPECT_TRUE(WaitFor([&] { return player.HasModulePlayer(); }));
    ASSERT_TRUE(player.Open(kShort));
    EXPECT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return !owner.m_arrEvents.empty(); }));
    EXPECT_EQ(owner.m_arrEvents, std::vector<long>{EC_COMPLETE});
    EXPECT_TRUE(player.Stop());
    EXPECT_FALSE(player.IsPlaying());
    owner.m_pPlayer = nullptr;
}

TEST(SoundModule, ASoundCheckThroughTheModuleHearsTheServer) {
    CPrivateSoundServer server;
    QString strWhy;
    switch (server.Start(strWhy)) {
        case CPrivateSoundServer::Started::CannotRun:
            GTEST_SKIP() << strWhy.toStdString();
        case CPrivateSoundServer::Started::NoAnswer:
            FAIL() << strWhy.toStdString();
        case CPrivateSoundServer::Started::Yes:
            break;
    }
    EXPECT_EQ(CheckSoundWithModule(kModule, kShort), SoundCheck::Playable);
    ASSERT_TRUE(CPrivateSoundServer::Pactl(
        {QStringLiteral("set-sink-mute"), CPrivateSoundServer::kSink, "1"}));
    EXPECT_EQ(CheckSoundWithModule(kModule, kShort), SoundCheck::Muted);
}

// Without a module it can use, the program treats every sound as one that cannot be played:
// the check says so at a countdown's start, and the alert player reports it once, as it does
// for a file no decoder takes; the window then tells the user and shows the popup.
TEST(SoundModule, WithoutAUsableModuleEverySoundIsUnplayable) {
    QTemporaryDir dir;
    const QString strNotALibrary = dir.filePath(QStringLiteral("text/libvorlane_gst.so"));
    ASSERT_TRUE(WriteWholeFile(strNotALibrary, "This is no library.\n"));
    struct Case {
        const char* what;
        QString strModule;
    };
    const Case cases[] = {
        {"the module is missing", dir.filePath(QStringLiteral("libvorlane_gst.so"))},
        {"the file is no library", strNotALibrary},
        {"the library is another one", LibraryOf("gst_init")},
        {"the module comes from another build", kOtherBuildModule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.strModule.isEmpty());
        CSoundModule module(c.strModule);
        EXPECT_FALSE(module.Load());
        EXPECT_EQ(module.Backend(), nullptr);
        EXPECT_FALSE(module.ErrorText().isEmpty());
        EXPECT_EQ(CheckSoundWithModule(c.strModule, kShort), SoundCheck::FileUnplayable);

        CPlayerOwner owner;
        {
            CModulePlayer player(&owner, owner.Notifier(), c.strModule,
                                 CModulePlayer::Loading::AtFirstOpen);
            owner.m_pPlayer = &player;
            // The first file is refused once the module has been tried, every later one at once.
            EXPECT_TRUE(player.Open(kShort));
            ASSERT_TRUE(owner.WaitForEvents(1));
            EXPECT_EQ(owner.m_arrEvents, std::vector<long>{EC_ERRORABORT});
            EXPECT_FALSE(player.HasModulePlayer());
            EXPECT_FALSE(player.Open(kShort));
            EXPECT_FALSE(player.Play());
            EXPECT_TRUE(player.IsPlaying()) << "playing in the owner's eyes until it stops";
            EXPECT_TRUE(player.Stop());
            EXPECT_FALSE(player.IsPlaying());
            owner.m_pPlayer = nullptr;
        }

        const auto heard = HeardOfAnAlert(
            [&](CPlayerOwner& owner) {
                return std::make_unique<CModulePlayer>(&owner, owner.Notifier(), c.strModule,
                                                       CModulePlayer::Loading::AtFirstOpen);
            },
            kShort);
        EXPECT_EQ(heard, HeardOfAnAlert(
                             [](CPlayerOwner& owner) {
                                 return std::make_unique<CMusicPlayer>(&owner, owner.Notifier());
                             },
                             strNotALibrary));
        EXPECT_EQ(heard.first, std::vector<long>{EC_ERRORABORT});
    }
}

TEST(SoundModule, IsLookedForBesideTheProgramThenInItsModulesFolder) {
    QTemporaryDir dir;
    const QString strBin = dir.filePath(QStringLiteral("bin"));
    const QString strBeside = strBin + QStringLiteral("/libvorlane_gst.so");
    const QString strInLib = strBin + QStringLiteral("/modules/libvorlane_gst.so");
    struct Case {
        const char* what;
        bool bBeside;
        bool bInLib;
        QString strExpected;
    };
    const Case cases[] = {
        {"beside the program", true, false, strBeside},
        {"installed in the modules folder", false, true, strInLib},
        {"in both places", true, true, strBeside},
        {"in neither: named where it should be", false, false, strBeside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(strBeside);
        QFile::remove(strInLib);
        ASSERT_TRUE(QDir().mkpath(strBin + QStringLiteral("/modules")));
        if (c.bBeside) {
            ASSERT_TRUE(WriteWholeFile(strBeside, "module"));
        }
        if (c.bInLib) {
            ASSERT_TRUE(WriteWholeFile(strInLib, "module"));
        }
        EXPECT_EQ(SoundModuleFileFor(strBin), c.strExpected);
    }
}

TEST(SoundModule, IsNeverTakenFromTheCurrentFolder) {
    // The working folder holds a real module, under the name the program looks for; this test
    // program's own folder holds none.
    CProgramFolder folder(CProgramFolder::Sounds::None);
    const QString strPlanted = folder.Path(QStringLiteral("libvorlane_gst.so"));
    ASSERT_TRUE(QFile::copy(kModule, strPlanted));
    const QString strExpected =
        QCoreApplication::applicationDirPath() + QStringLiteral("/libvorlane_gst.so");
    ASSERT_FALSE(QFileInfo::exists(strExpected)) << "the test wants no module beside itself";
    EXPECT_EQ(SoundModuleFile(), strExpected);
    EXPECT_EQ(CheckSoundWillPlay(kShort), SoundCheck::FileUnplayable);
    CPlayerOwner owner;
    {
        std::unique_ptr<IMusicPlayer> pPlayer = MakeAlertPlayer(&owner, owner.Notifier());
        owner.m_pPlayer = pPlayer.get();
        pPlayer->Open(kShort);
        pPlayer->Play();
        ASSERT_TRUE(WaitFor([&] { return !owner.m_arrEvents.empty(); }));
        EXPECT_EQ(owner.m_arrEvents, std::vector<long>{EC_ERRORABORT});
        owner.m_pPlayer = nullptr;
    }
    EXPECT_FALSE(IsMapped(strPlanted));
}

}  // namespace
