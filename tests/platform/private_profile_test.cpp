/*
 * Checks reading and writing of INI-style profile files against real files, with a new temporary
 * folder for each test. The fixture's Write puts raw bytes on disk to set a scene, the profile
 * routines then read or change that file, and the result is judged through Get or by comparing the
 * file's bytes. Calls for one key and calls for a batch of keys are held to the same results.
 * Later tests turn to writes that must be refused and to the reason they hand back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/private_profile.h"
#include "test_files.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees a file left by another.
class PrivateProfile : public ::testing::Test {
  protected:
    // Only names the path: until a test writes there, the file does not exist, and some tests rely
    // on that.
    QString File() const { return m_dir.filePath(QStringLiteral("timer.ini")); }
    // A failed ASSERT_TRUE returns from this helper alone; the test is marked as failed but runs
    // on in its caller.
    void Write(const QByteArray& content) { ASSERT_TRUE(WriteWholeFile(File(), content)); }
    QByteArray Read() const { return ReadWholeFile(File()); }
    // The marker default tells a key that was not found from a key whose value is empty.
    QString Get(const char* section, const char* key, int nSize = 256) const {
        return ReadProfileString(QString::fromUtf8(section), QString::fromUtf8(key),
                                 QStringLiteral("<default>"), nSize, File());
    }

    // Deletes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(PrivateProfile, ReadsLikeTheProfileRoutinesOneByOneAndAllAtOnce) {
    EXPECT_EQ(Get("Setup", "LastTimer"), "<default>");  // no file yet
    // Without a file, each query in a batch falls back to its own default, and the answers keep
    // the order of the queries.
    EXPECT_EQ(ReadProfileStrings(
                  {{"Setup", "LastTimer", "a", 256}, {"Setup", "RepAlert", "b", 256}}, File()),
              (QStringList{"a", "b"}));
    EXPECT_TRUE(ReadProfileStrings({}, File()).isEmpty());
    // The file mixes what a reader has to put up with: a byte order mark, a comment, CRLF line
    // ends, spaces inside the section brackets and around a key and its value, and the same key in
    // two sections.
    Write(
        "\xEF\xBB\xBF; a comment\r\n[Other]\r\nLastTimer=wrong section\r\n"
        "[ setup ]\r\n  lasttimer = 00:01:00xyz \r\nAlertName=秒杀了\r\nEmpty=\r\n"
        "RepAlert=12\r\n[Setup2]\r\nAlertType=2\r\n");
    struct Case {
        const char* section;
        const char* key;
        int nSize;
        const char* expected;
    };
    // The size counts a terminator as a C buffer would, so 9 keeps the eight characters 00:01:00
    // of 00:01:00xyz, and 2 keeps only the 1 of 12. Names match in any case but must match whole:
    // AlertType stands under Setup2, so asking Setup for it gives the default.
    const Case cases[] = {
        {"Setup", "LastTimer", 256, "00:01:00xyz"},
        {"SETUP", "LASTTIMER", 9, "00:01:00"},  // cut at the buffer length - 1
        {"Setup", "RepAlert", 2, "1"},
        {"Setup", "AlertName", 256, "秒杀了"},
        {"Setup", "Empty", 256, ""},
        {"Setup", "AlertType", 256, "<default>"},  // only in another section
        {"Missing", "LastTimer", 256, "<default>"},
        {"Other", "LastTimer", 256, "wrong section"},
    };
    // Gathers the same questions while they are asked singly, so that one batch call can be
    // compared with all the single answers.
    QList<ProfileQuery> queries;
    QStringList expected;
    for (const Case& c : cases) {
        EXPECT_EQ(Get(c.section, c.key, c.nSize), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
        queries.append({QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                        QStringLiteral("<default>"), c.nSize});
        expected << QString::fromUtf8(c.expected);
    }
    EXPECT_EQ(ReadProfileStrings(queries, File()), expected);
}

// The fourth write finds SoundPath in spite of the different case, and replaces the line where it
// stands, taking over the caller's spelling of the key. The fifth adds its key at the end of
// Setup, ahead of EN-CN, rather than at the end of the file.
TEST_F(PrivateProfile, WritesCreateFileAndSectionAndKeepKeysInPlace) {
    const QString strFile = m_dir.filePath(QStringLiteral("new.ini"));
    EXPECT_TRUE(WriteProfileString("Setup", "SoundPath", "/x/sound/Ding.mp3", strFile));
    EXPECT_TRUE(WriteProfileString("Setup", "AlertName", "秒杀了", strFile));
    EXPECT_TRUE(WriteProfileString("EN-CN", "Ding", "嘀嘀嘀", strFile));
    EXPECT_TRUE(WriteProfileString("setup", "soundpath", "/y/a.mp3", strFile));
    EXPECT_TRUE(WriteProfileString("SETUP", "RepAlert", "1", strFile));
    QFile file(strFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "[Setup]\nsoundpath=/y/a.mp3\nAlertName=秒杀了\nRepAlert=1\n[EN-CN]\nDing=嘀嘀嘀\n");
    EXPECT_EQ(ReadProfileString("en-cn", "DING", "", 256, strFile), "嘀嘀嘀");
}

TEST_F(PrivateProfile, SeveralKeysAtOnceGiveWhatTheWritesOneByOneGive) {
    const QString strOneByOne = m_dir.filePath(QStringLiteral("one_by_one.ini"));
    const QString strAtOnce = m_dir.filePath(QStringLiteral("at_once.ini"));
    // Chosen to make entries in one batch affect each other: SoundPath is set twice, New and NEW
    // name one section that an earlier entry may have just created, one value holds a line break
    // and one key holds an equals sign. The later entry has to win, as it does when the writes
    // follow one another.
    const QList<ProfileEntry> entries = {
        {"Setup", "SoundPath", "/x/声音/Ding.mp3"},
        {"setup", "ALERTNAME", "a\r\nRepAlert=9"},
        {"New", "Key", "1"},
        {"Setup", "Rep=Alert", "0"},
        {"NEW", "key", "2"},
        {"Setup", "SoundPath", "/y/a.mp3"},
    };
    struct Case {
        const char* name;
        // nullopt means that no file is made, which is a different start from a file of zero
        // bytes.
        std::optional<QByteArray> content;
    };
    const Case cases[] = {
        {"no file yet", std::nullopt},
        {"an empty file", QByteArray()},
        {"keys in place, other sections kept",
         "[Other]\nSoundPath=kept\n[ setup ]\n  soundpath = old \nAlertName=old\n"},
        {"new keys go before the blank lines at the section's end",
         "\xEF\xBB\xBF; comment\r\n[Setup]\r\nLastTimer=1\r\n\r\n\r\n[Tail]\r\nX=1\r\n"},
        {"the first of two equal sections", "[Setup]\nA=1\n[SETUP]\nSoundPath=second\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files start each case from the same state; without the removal, the "no file yet"
        // case could meet a file left by an earlier run of the loop.
        for (const QString& strFile : {strOneByOne, strAtOnce}) {
            QFile::remove(strFile);
            if (c.content) {
                ASSERT_TRUE(WriteWholeFile(strFile, *c.content));
            }
        }
        for (const ProfileEntry& entry : entries) {
            ASSERT_TRUE(
                WriteProfileString(entry.strSection, entry.strKey, entry.strValue, strOneByOne));
        }
        ASSERT_TRUE(WriteProfileStrings(entries, strAtOnce));
        // The single writes serve as the reference, so this compares whole files byte for byte
        // without spelling out the expected text.
        EXPECT_EQ(ReadWholeFile(strAtOnce), ReadWholeFile(strOneByOne));
    }
    // Nothing to write leaves even a missing file missing.
    QFile::remove(strAtOnce);
    EXPECT_TRUE(WriteProfileStrings({}, strAtOnce));
    EXPECT_FALSE(QFile::exists(strAtOnce));
}

// An entry whose fourth field is true drops its section instead of setting a key. Entries take
// effect in order, so the drop has to come before the keys that refill the section.
TEST_F(PrivateProfile, ADroppedSectionGoesWholeAndTheKeysAfterItWriteItAfresh) {
    struct Case {
        const char* what;
        const char* before;
        const char* after;
    };
    // In the second case both List and list go, with K1, K9 and K2. The blank line before the
    // second copy belongs to Setup and stays, and the new List is added at the end of the file,
    // not where the old one stood.
    const Case cases[] = {
        {"no such section", "[Setup]\nA=1\n", "[Setup]\nA=1\n[List]\nK1=x\n"},
        {"every copy, in any case, and nothing else",
         "; top\n[List]\nK1=old\nK9=old\n[Setup]\nA=1\n\n[list]\nK2=old\n[Other]\nB=2\n",
         "; top\n[Setup]\nA=1\n\n[Other]\nB=2\n[List]\nK1=x\n"},
        {"no file", nullptr, "[List]\nK1=x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(File());
        // A null text stands for no file at all.
        if (c.before != nullptr) {
            Write(c.before);
        }
        EXPECT_TRUE(WriteProfileStrings({{"List", {}, {}, true}, {"List", "K1", "x"}}, File()));
        EXPECT_EQ(Read(), c.after);
    }
    // Dropped and nothing written after it: the section is gone.
    Write("[Setup]\nA=1\n[List]\nK1=x\n");
    EXPECT_TRUE(WriteProfileStrings({{"List", {}, {}, true}}, File()));
    EXPECT_EQ(Read(), "[Setup]\nA=1\n");
}

TEST_F(PrivateProfile, AValueCannotInjectALineOrAKey) {
    ASSERT_TRUE(WriteProfileString("Setup", "AlertType", "1", File()));
    // Each line break in the value, be it CRLF, LF or CR, becomes one space, so the text stays on
    // a single line and cannot start a key or a section.
    ASSERT_TRUE(WriteProfileString("Setup", "AlertName", "a\r\nAlertType=2\n[Evil]\rX=1", File()));
    EXPECT_EQ(Get("Setup", "AlertType"), "1");
    EXPECT_EQ(Get("Setup", "AlertName"), "a AlertType=2 [Evil] X=1");
    EXPECT_EQ(Get("Evil", "X"), "<default>");
    // Three lines in all: the section header, AlertType and AlertName.
    EXPECT_EQ(Read().count('\n'), 3);
}

TEST_F(PrivateProfile, AFailedWriteLeavesNoFileBehind) {
    // The folder does not exist, so nothing can be written, and nothing half-written appears.
    const QString strFile = m_dir.filePath(QStringLiteral("missing/timer.ini"));
    EXPECT_FALSE(WriteProfileString("Setup", "LastTimer", "00:01:00", strFile));
    EXPECT_FALSE(QFile::exists(strFile));
    // A write replaces the file whole: no temporary file is left beside it.
    ASSERT_TRUE(WriteProfileString("Setup", "LastTimer", "00:01:00", File()));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"timer.ini"});
}

// The byte order mark gives away the encoding on reading. A write then converts the whole file,
// not just the changed line: the comment and the other section must survive, and CRLF becomes LF.
TEST_F(PrivateProfile, AFileSavedInUtf16IsReadAndComesBackInUtf8Whole) {
    const QString strText = QStringLiteral(
        "; kept by hand\r\n[Setup]\r\nAlertName=喝水\r\nLastTimer=00:03:00\r\n"
        "[EN-CN]\r\nDing=嘀嘀嘀\r\n");
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "little endian" : "big endian");
        Write(QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(strText));
        EXPECT_EQ(Get("Setup", "AlertName"), "喝水");
        EXPECT_EQ(Get("en-cn", "Ding"), "嘀嘀嘀");
        // Starts with some text so that the check below shows a successful write clearing the
        // reason.
        QString strWhy = QStringLiteral("unchanged");
        ASSERT_TRUE(WriteProfileStrings(
            {{"Setup", "LastTimer", "00:20:00"}, {"Recent", "Recent1", "00:20:00 \"茶\""}}, File(),
            &strWhy));
        EXPECT_EQ(strWhy, QString());
        const QByteArray written = Read();
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // back for a next call.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString strWritten = utf8.decode(written);
        EXPECT_FALSE(utf8.hasError()) << written.toHex().constData();
        EXPECT_EQ(strWritten,
                  "; kept by hand\n[Setup]\nAlertName=喝水\nLastTimer=00:20:00\n"
                  "[EN-CN]\nDing=嘀嘀嘀\n[Recent]\nRecent1=00:20:00 \"茶\"\n");
    }
}

TEST_F(PrivateProfile, AFileThatCannotBeReadIsNeverReplacedAndTheWriteSaysWhy) {
    // These name bytes are not valid UTF-8, which is what the write reports as EILSEQ.
    const QByteArray gbk = "[Setup]\nAlertName=\xBA\xC8\xCB\xAE\nLastTimer=00:03:00\n";
    struct Case {
        const char* what;
        std::function<void()> fnMake;
        int nError;
    };
    const QByteArray path = QFile::encodeName(File());
    // Opening a pipe to read can block until a writer comes, and /dev/zero never ends, so a
    // routine that simply opened and read the path could hang here.
    const Case cases[] = {
        {"a name in GBK", [&] { Write(gbk); }, EILSEQ},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }, EINVAL},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", File())); }, EINVAL},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(File())); }, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the case before left: remove deletes a file, a pipe or the link itself,
        // not its target, while a folder needs rmdir.
        QFile::remove(File());
        QDir().rmdir(File());
        c.fnMake();
        // Read as no file: the defaults.
        EXPECT_EQ(Get("Setup", "LastTimer"), "<default>");
        QString strWhy;
        EXPECT_FALSE(WriteProfileString("Setup", "LastTimer", "00:01:00", File(), &strWhy));
        EXPECT_EQ(strWhy, QString::fromLocal8Bit(std::strerror(c.nError)));
        EXPECT_FALSE(
            WriteProfileStrings({{"Setup", "A", "1"}, {"Setup", "B", "2"}}, File(), &strWhy));
        EXPECT_EQ(strWhy, QString::fromLocal8Bit(std::strerror(c.nError)));
    }
    // The last case left a folder at the path, which has to go before the GBK file can be written
    // there again.
    ASSERT_TRUE(QDir().rmdir(File()));
    Write(gbk);
    EXPECT_FALSE(WriteProfileString("Setup", "LastTimer", "00:01:00", File()));
    // Not a byte may change, since the text could not be decoded and a rewrite would lose it.
    EXPECT_EQ(Read(), gbk);
}

TEST_F(PrivateProfile, AsUserAFileThisUserMayNotWriteIsLeftAlone) {
    // File modes do not hold root back, so the refusal could not be seen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    Write("[Setup]\nLastTimer=00:02:00\n");
    // Renaming a new file over an old one needs write permission on the folder only, so the
    // refusal expected here has to come from regard for the file's own mode.
    QFile::setPermissions(File(), QFile::ReadOwner);
    QString strWhy;
    EXPECT_FALSE(WriteProfileString("Setup", "LastTimer", "00:01:00", File(), &strWhy));
    EXPECT_EQ(strWhy, QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(Get("Setup", "LastTimer"), "00:02:00");
    QFile::setPermissions(File(), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
