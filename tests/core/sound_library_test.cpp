/*
 * Checks how the sound folder is judged, listed and searched, using real files in a program folder
 * made for each test. The functions that look on disk take no folder argument, so a test first
 * lays out the sound folder and then calls them. The display names also depend on the global
 * g_nLanguage, which the fixture resets. The last test needs no files: it maps names to paths and
 * back on plain vectors.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "core/sound_library.h"
#include "program_folder.h"
#include "text/language.h"

namespace {

class SoundLibrary : public ::testing::Test {
  protected:
    // The language is global and would otherwise carry over into the next test.
    ~SoundLibrary() override { g_nLanguage = 0; }

    // Removes the whole folder first, so no file of an earlier case is counted. An empty list
    // still leaves an empty folder, which the check tells apart from a missing one: state 2
    // against state 1.
    void Sounds(const QStringList& arrNames) {
        QDir(m_folder.Path(QStringLiteral("sound"))).removeRecursively();
        QDir(m_folder.Path()).mkdir(QStringLiteral("sound"));
        for (const QString& strName : arrNames) {
            m_folder.Write(QStringLiteral("sound/") + strName, "");
        }
    }
    // What the check finds, with the message the window shows for it.
    std::pair<int, unsigned> Check() const {
        const int nState = CheckSoundFolder();
        return {nState, SoundFolderMessage(nState)};
    }

    // Not in alphabetical order, so a listing that comes out sorted was sorted by the code under
    // test.
    const QStringList kSix = {"Ding.mp3",          "Bugle.mp3",   "Sound of water.mp3",
                              "Fresh Morning.mp3", "Ring_01.mp3", "Ring_02.mp3"};
    CProgramFolder m_folder{CProgramFolder::Sounds::None};
};

TEST_F(SoundLibrary, FolderCheckCountsExactlySixSounds) {
    struct Case {
        const char* what;
        QStringList arrFiles;
        int nResult;
    };
    // The second row holds eight files but six sounds: .MP3 and .Mp3 count, while notes.txt and
    // g.mp3.bak do not. Too many is as wrong as too few.
    const Case cases[] = {
        {"six", kSix, 0},
        {"six in capitals and other files beside them",
         {"DING.MP3", "b.Mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3", "notes.txt", "g.mp3.bak"},
         0},
        {"five", kSix.mid(0, 5), 2},
        {"seven", kSix + QStringList{"Extra.mp3"}, 2},
        {"none", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sounds(c.arrFiles);
        EXPECT_EQ(Check(), std::make_pair(c.nResult, c.nResult == 0 ? 0u : 28u));
    }
    // With the folder itself gone the state is 1, with a message of its own.
    QDir(m_folder.Path(QStringLiteral("sound"))).removeRecursively();
    EXPECT_EQ(Check(), std::make_pair(1, 27u));
}

// Only a missing folder, a refused one and an invalid path end the check at the read test; any
// other failure of it goes on to the count, which finds no sound there.
TEST_F(SoundLibrary, FolderCheckCountsPastOtherFailuresOfTheReadTest) {
    struct Case {
        const char* what;
        QString strTarget;  // where the symbolic link "sound" points
    };
    // The first link points to itself, as its target is relative. The second leads to a name of
    // 300 characters, more than the 255 bytes Linux file systems commonly allow.
    const Case cases[] = {
        {"a loop of symbolic links", QStringLiteral("sound")},
        {"a name too long", m_folder.Path(QString(300, QLatin1Char('x')))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link and not its target. QFile::link does not replace an existing file, so
        // the second pass needs this; in the first there may be nothing to remove.
        QFile::remove(m_folder.Path(QStringLiteral("sound")));
        ASSERT_TRUE(QFile::link(c.strTarget, m_folder.Path(QStringLiteral("sound"))));
        EXPECT_EQ(Check(), std::make_pair(2, 28u));
    }
}

TEST_F(SoundLibrary, AsUserAFolderThatMayNotBeReadIsDenied) {
    if (RunsAsRoot()) {
        GTEST_SKIP() << "root may read any folder";
    }
    Sounds(kSix);
    // Only the read right is missing, which is the one that listing a folder needs.
    QFile::setPermissions(m_folder.Path(QStringLiteral("sound")),
                          QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Check(), std::make_pair(3, 26u));
    // Without the read right the folder could not be listed, and so not emptied, afterwards.
    QFile::setPermissions(m_folder.Path(QStringLiteral("sound")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SoundLibrary, DisplayNamesFollowTheLanguage) {
    Sounds(kSix);
    // The key ding is in small letters and must still match Ding.mp3. Ring_02 has no line, so its
    // Chinese name is expected to be empty.
    m_folder.Write(QStringLiteral("en2cn.ini"),
                   "[EN-CN]\nding=嘀嘀嘀\nBugle=军号声\nSound of water=流水声\n"
                   "Fresh Morning=清新的早晨\nRing_01=提示音_01\n");
    const QString strSound = m_folder.Path(QStringLiteral("sound/"));
    const std::vector<QString> arrPaths = {
        strSound + "Bugle.mp3",   strSound + "Ding.mp3",    strSound + "Fresh Morning.mp3",
        strSound + "Ring_01.mp3", strSound + "Ring_02.mp3", strSound + "Sound of water.mp3"};
    // 5 is neither language; the names then keep their .mp3 ending.
    const std::pair<int, std::vector<QString>> cases[] = {
        {LanguageChinese, {"军号声", "嘀嘀嘀", "清新的早晨", "提示音_01", "", "流水声"}},
        {LanguageEnglish,
         {"Bugle", "Ding", "Fresh Morning", "Ring_01", "Ring_02", "Sound of water"}},
        {5,
         {"Bugle.mp3", "Ding.mp3", "Fresh Morning.mp3", "Ring_01.mp3", "Ring_02.mp3",
          "Sound of water.mp3"}},
    };
    for (const auto& [nLanguage, arrExpected] : cases) {
        g_nLanguage = nLanguage;
        std::vector<QString> arrNames, arrListed;
        ASSERT_TRUE(ListSounds(arrNames, arrListed));
        EXPECT_EQ(arrNames, arrExpected) << nLanguage;
        EXPECT_EQ(arrListed, arrPaths);
    }
    g_nLanguage = LanguageChinese;
    QFile::remove(m_folder.Path(QStringLiteral("en2cn.ini")));
    std::vector<QString> arrNames, arrListed;
    ASSERT_TRUE(ListSounds(arrNames, arrListed));
    // A missing name file is no failure: the listing succeeds with six empty names.
    EXPECT_EQ(arrNames, std::vector<QString>(6));

    // Both vectors still hold six entries from the call above, so this also shows that a failed
    // listing clears them.
    Sounds(kSix.mid(0, 5));
    EXPECT_FALSE(ListSounds(arrNames, arrListed));
    EXPECT_TRUE(arrNames.empty() && arrListed.empty());
}

TEST_F(SoundLibrary, AStoredSoundThatIsGoneIsLookedForInTheSoundFolderThenTheDefault) {
    const QString strFolder = m_folder.Path(QStringLiteral("sound/"));
    m_folder.Write(QStringLiteral("kept.mp3"), "");
    // The stored path is tried first, then its file name in the sound folder, then Fresh
    // Morning.mp3. The Windows row needs backslashes taken as separators. In the last row neither
    // Bugle.mp3 nor the default exists, so the stored path comes back unchanged.
    const struct {
        const char* what;
        QStringList arrSounds;
        QString strStored;
        QString strExpected;
    } cases[] = {
        {"there", kSix, m_folder.Path(QStringLiteral("kept.mp3")),
         m_folder.Path(QStringLiteral("kept.mp3"))},
        {"folder moved", kSix, "/moved/away/sound/Bugle.mp3", strFolder + "Bugle.mp3"},
        {"written on Windows", kSix, "C:\\Vorlane\\sound\\Ring_02.mp3", strFolder + "Ring_02.mp3"},
        {"no such name", kSix, "/moved/away/sound/Gone.mp3", strFolder + "Fresh Morning.mp3"},
        {"empty", kSix, "", strFolder + "Fresh Morning.mp3"},
        {"a folder, not a file", kSix, m_folder.Path(QStringLiteral("sound")),
         strFolder + "Fresh Morning.mp3"},
        {"nothing to play",
         {"Ding.mp3"},
         "/moved/away/sound/Bugle.mp3",
         "/moved/away/sound/Bugle.mp3"},
    };
    for (const auto& c : cases) {
        Sounds(c.arrSounds);
        EXPECT_EQ(ResolveSoundPath(c.strStored), c.strExpected) << c.what;
    }
}

// A pipe or a device the user stored is no path gone stale: it is kept, so that it is reported
// as a sound that cannot be played rather than replaced by a sound the user did not choose.
TEST_F(SoundLibrary, AStoredPipeOrDeviceIsKeptToBeReported) {
    Sounds(kSix);
    // A regular Bugle.mp3 lies in the sound folder too, so a wrong replacement would show as a
    // different path.
    const QString strPipe = m_folder.Path(QStringLiteral("Bugle.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(strPipe).constData(), 0600), 0);
    EXPECT_EQ(ResolveSoundPath(strPipe), strPipe);
    EXPECT_EQ(ResolveSoundPath(QStringLiteral("/dev/zero")), "/dev/zero");
    // Nor is a pipe or a device taken in place of a stale path.
    const QString strFolder = m_folder.Path(QStringLiteral("sound/"));
    // The pipe takes the place of the regular file, so the name is found but is no sound file, and
    // the search goes on to the default.
    QFile::remove(strFolder + "Ding.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(strFolder + "Ding.mp3").constData(), 0600), 0);
    EXPECT_EQ(ResolveSoundPath("/moved/away/sound/Ding.mp3"), strFolder + "Fresh Morning.mp3");
}

TEST_F(SoundLibrary, NamesAndPathsMapEachOtherExactly) {
    const std::vector<QString> arrNames = {"军号声", "", "清新的早晨", "", "b", "c"};
    const std::vector<QString> arrPaths = {"/s/Bugle.mp3", "/s/X.mp3", "/s/Fresh Morning.mp3",
                                           "/s/Y.mp3",     "/s/b.mp3", "/s/c.mp3"};
    EXPECT_EQ(SoundPathForName(arrNames, arrPaths, "清新的早晨"), "/s/Fresh Morning.mp3");
    EXPECT_EQ(SoundPathForName(arrNames, arrPaths, ""), "/s/X.mp3");  // the first of two
    // Names are compared with their case, so B does not find b and the path is empty.
    EXPECT_EQ(SoundPathForName(arrNames, arrPaths, "B"), "");
    EXPECT_EQ(SoundLineForPath(arrPaths, "/s/Y.mp3"), 3);
    // 0 is the answer for a path not found as well as for the first line, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(SoundLineForPath(arrPaths, "/s/fresh morning.mp3"), 0);
    EXPECT_EQ(SoundLineForPath(arrPaths, "/elsewhere/Bugle.mp3"), 0);
}

}  // namespace
