/*
 * Covers WriteTextLines, which replaces a file whole by a rename, and ReadTextLines. The tests
 * look at what such a replacement could lose: the file's mode, a link in its place, and the old
 * content when the write fails. The fixture lists the folder afterwards to show what the writes
 * left there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text_file.h"
#include "test_files.h"

namespace {

class TextFile : public ::testing::Test {
  protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QStringList Entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    static mode_t Mode(const QString& strPath) {
        struct stat st {};
        // lstat looks at the entry itself, not at a link's target; 07777 drops the file type bits.
        // A failed call gives 0, which matches none of the expected modes.
        return ::lstat(QFile::encodeName(strPath).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    QTemporaryDir m_dir;
};

TEST_F(TextFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    // The umask belongs to the whole process, so it is put back. With 022 in force, the usual 0666
    // of a new file comes out as 0644.
    const mode_t nPrevious = ::umask(022);
    EXPECT_TRUE(WriteTextLines(Path("new.ini"), {"a", "b"}));
    EXPECT_EQ(Mode(Path("new.ini")), 0644u);
    ::umask(nPrevious);

    struct Case {
        const char* name;
        mode_t nMode;
    };
    // A file merely made anew under a umask of 022 would not end up as 0664, so the old mode has
    // to be carried over.
    for (const Case& c :
         {Case{"private.ini", 0600}, Case{"shared.ini", 0664}, Case{"group.ini", 0640}}) {
        ASSERT_TRUE(WriteWholeFile(Path(c.name), "old\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(Path(c.name)).constData(), c.nMode), 0);
        EXPECT_TRUE(WriteTextLines(Path(c.name), {"新", "lines"}));
        EXPECT_EQ(ReadWholeFile(Path(c.name)), "新\nlines\n");
        EXPECT_EQ(Mode(Path(c.name)), c.nMode) << c.name;
    }
    EXPECT_EQ(Entries(), (QStringList{"group.ini", "new.ini", "private.ini", "shared.ini"}));
}

TEST_F(TextFile, AWriteThroughALinkReplacesItsTargetAndTheLinkStays) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(WriteWholeFile(Path("real/timer.ini"), "old\n"));
    ASSERT_TRUE(QFile::link(Path("real/timer.ini"), Path("timer.ini")));
    // A rename onto the link's own path would put a plain file in its place, so the link has to be
    // followed first.
    EXPECT_TRUE(WriteTextLines(Path("timer.ini"), {"new"}));
    EXPECT_TRUE(QFileInfo(Path("timer.ini")).isSymLink());
    EXPECT_EQ(ReadWholeFile(Path("real/timer.ini")), "new\n");
    EXPECT_EQ(QDir(Path("real")).entryList(QDir::Files), QStringList{"timer.ini"});
}

TEST_F(TextFile, AWriteThatCannotCompleteLeavesNoTraceBehind) {
    // A folder in the file's place takes the whole write and fails only at the rename.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("timer.ini")));
    ASSERT_TRUE(WriteWholeFile(Path("timer.ini/inside"), "kept\n"));
    ASSERT_TRUE(WriteWholeFile(Path("registry.reg"), "old\n"));
    EXPECT_FALSE(WriteTextLines(Path("timer.ini"), {"new"}));
    EXPECT_EQ(ReadWholeFile(Path("timer.ini/inside")), "kept\n");
    // Nor can a file be made in a folder that does not exist.
    EXPECT_FALSE(WriteTextLines(Path("missing/registry.reg"), {"new"}));
    EXPECT_EQ(Entries(), (QStringList{"registry.reg", "timer.ini"}));
    EXPECT_EQ(ReadWholeFile(Path("registry.reg")), "old\n");
}

TEST_F(TextFile, ByteOrderMarksAtTheStartAreNoPartOfTheText) {
    for (int nMarks : {1, 2, 3}) {
        QByteArray content;
        for (int i = 0; i < nMarks; ++i) {
            content += "\xEF\xBB\xBF";
        }
        ASSERT_TRUE(WriteWholeFile(Path("marked.ini"), content + "[Setup]\r\nA=1\r\n"));
        // CRLF is stripped, and the final line end makes no empty last line.
        EXPECT_EQ(ReadTextLines(Path("marked.ini")), (QStringList{"[Setup]", "A=1"})) << nMarks;
    }
}

}  // namespace
