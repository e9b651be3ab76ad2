/*
 * Checks WriteTextLines and ReadTextLines against real files, links, pipes, a socket and small
 * mounted file systems. Most tests lay down raw bytes with WriteWholeFile, call one of the two
 * functions, then compare the lines or bytes, the entries left in the folder and the reason handed
 * back. Reasons are compared as the system's own text for an errno value, which Why produces. The
 * TextFile fixture works in a temporary folder, while SmallFileSystem mounts a tmpfs over one, and
 * its tests must call Mount first and stop if nothing was mounted.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "platform/text_file.h"
#include "test_files.h"

namespace {

QString Why(int nError) {
    return QString::fromLocal8Bit(std::strerror(nError));
}

// The text in UTF-16 of the given byte order, after its BOM.
QByteArray Utf16(const QString& strText, QStringConverter::Encoding encoding) {
    // Without WriteBom the encoder would emit no mark, and the bytes would not say which order
    // they are in.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(strText);
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// of its own, removed with m_dir.
class TextFile : public ::testing::Test {
  protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QStringList Entries() const {
        // QDir::System is what makes pipes, sockets and dangling links show up in the list.
        // Sorting by name gives a fixed order to compare with.
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    // The permission bits without the file type, or 0 when the path cannot be examined. lstat does
    // not follow a link, so for a link this is the mode of the link itself.
    static mode_t Mode(const QString& strPath) {
        struct stat st {};
        return ::lstat(QFile::encodeName(strPath).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    QTemporaryDir m_dir;
};

TEST_F(TextFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    // With a umask of 022 a new file asked for as 0666 comes out as 0666 & ~022 = 0644. The umask
    // belongs to the whole process, so the old one is put back; the checks in between are EXPECTs,
    // which do not return early and skip that.
    const mode_t nPrevious = ::umask(022);
    EXPECT_TRUE(WriteTextLines(Path("new.ini"), {"a", "b"}));
    EXPECT_EQ(Mode(Path("new.ini")), 0644u);
    ::umask(nPrevious);

    struct Case {
        const char* name;
        mode_t nMode;
    };
    // None of these modes is 0644, so a replacement that merely took the default under a umask of
    // 022 would be noticed in each case.
    for (const Case& c :
         {Case{"private.ini", 0600}, Case{"shared.ini", 0664}, Case{"group.ini", 0640}}) {
        ASSERT_TRUE(WriteWholeFile(Path(c.name), "old\n"));
        // chmod is not filtered by the umask, so the file has exactly this mode before it is
        // replaced.
        ASSERT_EQ(::chmod(QFile::encodeName(Path(c.name)).constData(), c.nMode), 0);
        EXPECT_TRUE(WriteTextLines(Path(c.name), {"新", "lines"}));
        EXPECT_EQ(ReadWholeFile(Path(c.name)), "新\nlines\n");
        EXPECT_EQ(Mode(Path(c.name)), c.nMode) << c.name;
    }
    // One entry per file written: a temporary file left under a visible name would make the list
    // longer.
    EXPECT_EQ(Entries(), (QStringList{"group.ini", "new.ini", "private.ini", "shared.ini"}));
}

TEST_F(TextFile, AWriteThroughALinkReplacesItsTargetAndTheLinkStays) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(WriteWholeFile(Path("real/timer.ini"), "old\n"));
    ASSERT_TRUE(QFile::link(Path("real/timer.ini"), Path("timer.ini")));
    EXPECT_TRUE(WriteTextLines(Path("timer.ini"), {"new"}));
    // Renaming a new file over the link's own path would turn the link into a regular file and
    // leave the target with its old text.
    EXPECT_TRUE(QFileInfo(Path("timer.ini")).isSymLink());
    EXPECT_EQ(ReadWholeFile(Path("real/timer.ini")), "new\n");
    // Looks in the target's folder, since a replacement prepared beside the target would leave its
    // remains there and not beside the link.
    EXPECT_EQ(QDir(Path("real")).entryList(QDir::Files), QStringList{"timer.ini"});
}

TEST_F(TextFile, AWriteThatCannotCompleteLeavesNoTraceBehindAndSaysWhy) {
    // A folder with something in it stands where the file should go, so the write has to fail and
    // the content must survive.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("timer.ini")));
    ASSERT_TRUE(WriteWholeFile(Path("timer.ini/inside"), "kept\n"));
    ASSERT_TRUE(WriteWholeFile(Path("registry.reg"), "old\n"));
    QString strWhy;
    EXPECT_FALSE(WriteTextLines(Path("timer.ini"), {"new"}, &strWhy));
    EXPECT_EQ(strWhy, Why(EISDIR));
    EXPECT_EQ(ReadWholeFile(Path("timer.ini/inside")), "kept\n");
    // Nor can a file be made in a folder that does not exist.
    EXPECT_FALSE(WriteTextLines(Path("missing/registry.reg"), {"new"}, &strWhy));
    EXPECT_EQ(strWhy, Why(ENOENT));
    EXPECT_EQ(Entries(), (QStringList{"registry.reg", "timer.ini"}));
    EXPECT_EQ(ReadWholeFile(Path("registry.reg")), "old\n");
    // A write that went through has nothing to say.
    EXPECT_TRUE(WriteTextLines(Path("registry.reg"), {"new"}, &strWhy));
    // strWhy still held the ENOENT text from the call before, so this shows that a successful
    // write clears it. A successful read, by contrast, leaves it as it was.
    EXPECT_EQ(strWhy, QString());
}

TEST_F(TextFile, OnlyARegularFileOfSaneSizeIsReadAndNothingWaitsForAWriter) {
    // Nobody ever opens this pipe for writing, so a plain blocking open for reading would hang the
    // test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("pipe"), Path("link_to_pipe")));
    // /dev/zero never reaches an end, so reading it until the end of the file would not finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("link_to_zero")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    const int fdSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(Path("socket"));
    // Strictly less, so that at least one zero byte of the cleared sun_path remains after the
    // copied path and ends it.
    ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    // bind is what creates the socket's entry in the folder; nothing needs to listen on it for
    // this test.
    ASSERT_EQ(::bind(fdSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // This is kMaxTextFileSize - 1 bytes: the x's and one newline. With "[" before it the file is
    // exactly at the limit and must read; with "[x" it is one byte past and must give EFBIG.
    const QByteArray atLimit = QByteArray(kMaxTextFileSize - 2, 'x') + "\n";
    ASSERT_TRUE(WriteWholeFile(Path("at_limit.ini"), "[" + atLimit));
    ASSERT_TRUE(WriteWholeFile(Path("past_limit.ini"), "[x" + atLimit));
    ASSERT_TRUE(WriteWholeFile(Path("real.ini"), "[Setup]\nA=1\n"));
    ASSERT_TRUE(QFile::link(Path("real.ini"), Path("link_to_real")));
    ASSERT_TRUE(WriteWholeFile(Path("empty.ini"), ""));

    struct Case {
        const char* name;
        int nError;  // 0: it reads
    };
    const Case cases[] = {
        {"pipe", EINVAL},          {"link_to_pipe", EINVAL}, {"link_to_zero", EINVAL},
        {"folder", EISDIR},        {"socket", EINVAL},       {"missing", ENOENT},
        {"past_limit.ini", EFBIG}, {"at_limit.ini", 0},      {"link_to_real", 0},
        {"empty.ini", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker value, so that a successful read that touched strWhy, even to clear it, would
        // be seen.
        QString strWhy = QStringLiteral("unchanged");
        const auto lines = ReadTextLines(Path(c.name), &strWhy);
        EXPECT_EQ(lines.has_value(), c.nError == 0);
        EXPECT_EQ(strWhy, c.nError == 0 ? QStringLiteral("unchanged") : Why(c.nError));
    }
    EXPECT_EQ(ReadTextLines(Path("link_to_real")), (QStringList{"[Setup]", "A=1"}));
    // The newline at the end closes the only line and does not begin an empty second one.
    EXPECT_EQ(ReadTextLines(Path("at_limit.ini"))->size(), 1);
    // An empty file is a success with no lines, which differs from the nullopt of a failed read.
    EXPECT_EQ(ReadTextLines(Path("empty.ini")), QStringList());
    ::close(fdSocket);
}

TEST_F(TextFile, WhatIsNoRegularFileIsNeverReplaced) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("pipe"), Path("link_to_pipe")));
    for (const char* name : {"pipe", "link_to_pipe"}) {
        SCOPED_TRACE(name);
        QString strWhy;
        EXPECT_FALSE(WriteTextLines(Path(name), {"new"}, &strWhy));
        EXPECT_EQ(strWhy, Why(EINVAL));
    }
    struct stat st {};
    // lstat looks at the entry itself, so a regular file renamed over the pipe would show here.
    ASSERT_EQ(::lstat(QFile::encodeName(Path("pipe")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Entries(), (QStringList{"link_to_pipe", "pipe"}));
}

TEST_F(TextFile, Utf16WithItsMarkReadsAsWhatItIsAndAnythingInvalidIsRefused) {
    // A pair of surrogates, CRLF, and a second mark as a second editor leaves it.
    const QString strText = QStringLiteral("\uFEFF[Setup]\r\nAlertName=喝水 🍵\r\nA=1\r\n");
    const QStringList expected = {"[Setup]", "AlertName=喝水 🍵", "A=1"};
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "little endian" : "big endian");
        // strText already begins with U+FEFF and Utf16 puts another before it, so the file starts
        // with two marks and neither may reach the first line.
        const QByteArray bytes = Utf16(strText, encoding);
        ASSERT_TRUE(WriteWholeFile(Path("utf16.ini"), bytes));
        EXPECT_EQ(ReadTextLines(Path("utf16.ini")), expected);
        // Written back from its lines, it is UTF-8 throughout.
        ASSERT_TRUE(WriteTextLines(Path("utf16.ini"), *ReadTextLines(Path("utf16.ini"))));
        // Neither a mark nor a CR is left: the lines are joined with plain newlines.
        EXPECT_EQ(ReadWholeFile(Path("utf16.ini")), "[Setup]\nAlertName=喝水 🍵\nA=1\n");
    }

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QByteArray le = Utf16(QStringLiteral("[Setup]\n"), QStringConverter::Utf16LE);
    // The UTF-16 cases extend le, which is valid and has its mark, so only the added bytes can be
    // the reason for refusal. For example, le is 9 units or 18 bytes, and "A" makes it 19. The
    // lone surrogate's bytes include zeros, so their length is given explicitly; as a C string
    // they would end at once.
    const Case cases[] = {
        // 喝水 in GBK, as a Chinese Windows editor saves it.
        {"GBK", "[Setup]\nAlertName=\xBA\xC8\xCB\xAE\n"},
        {"UTF-8 cut off inside a character", "[Setup]\nAlertName=\xE5\x96"},
        {"an encoded surrogate", "[Setup]\nAlertName=\xED\xA0\x80\n"},
        {"UTF-16 of an odd length", le + "A"},
        {"UTF-16 with a lone surrogate", le + QByteArray("\x00\xD8\x0A\x00", 4)},
        {"UTF-16 cut off inside a pair", le + QByteArray("\x3C\xD8", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWholeFile(Path("invalid.ini"), c.bytes));
        QString strWhy;
        EXPECT_EQ(ReadTextLines(Path("invalid.ini"), &strWhy), std::nullopt);
        EXPECT_EQ(strWhy, Why(EILSEQ));
    }
}

// A file system of 64 KiB of its own, read-only when asked, so that a write meets a real ENOSPC
// or EROFS. Mounting needs root; the mount goes with the test.
class SmallFileSystem : public ::testing::Test {
  protected:
    // GTEST_SKIP and a failed ASSERT return from this function only, not from the test that called
    // it. Each test therefore checks m_bMounted afterwards, or it would go on in the ordinary
    // folder underneath.
    void Mount(unsigned long nFlags) {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root may mount a file system";
        }
        ASSERT_TRUE(m_dir.isValid());
        m_mountPoint = QFile::encodeName(m_dir.path());
        if (::mount("tmpfs", m_mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV | nFlags,
                    "size=64k,mode=0755") != 0) {
            GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
        }
        m_bMounted = true;
    }
    // Runs before the members are destroyed, so the mount is gone by the time m_dir removes its
    // folder. MNT_DETACH takes it out of the tree even if something still has it in use.
    void TearDown() override {
        if (m_bMounted) {
            ::umount2(m_mountPoint.constData(), MNT_DETACH);
        }
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    QByteArray m_mountPoint;
    bool m_bMounted = false;
};

TEST_F(SmallFileSystem, AFullDiskSaysNoSpaceLeftAndKeepsTheOldFile) {
    Mount(0);
    if (!m_bMounted) {
        return;
    }
    ASSERT_TRUE(WriteWholeFile(Path("timer.ini"), "[Setup]\nA=1\n"));
    // More than the file system holds: the data themselves do not fit.
    const QStringList lines(20, QString(4096, 'x'));
    QString strWhy;
    EXPECT_FALSE(WriteTextLines(Path("timer.ini"), lines, &strWhy));
    EXPECT_EQ(strWhy, Why(ENOSPC));
    EXPECT_EQ(ReadWholeFile(Path("timer.ini")), "[Setup]\nA=1\n");
    // QDir::Hidden is included so that a half-written temporary file with a leading dot would be
    // found too.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"timer.ini"});
}

TEST_F(SmallFileSystem, AReadOnlyFolderSaysSo) {
    // Nothing can be placed on this mount beforehand, so the write below is for a file that does
    // not exist yet.
    Mount(MS_RDONLY);
    if (!m_bMounted) {
        return;
    }
    QString strWhy;
    EXPECT_FALSE(WriteTextLines(Path("timer.ini"), {"new"}, &strWhy));
    EXPECT_EQ(strWhy, Why(EROFS));
}

TEST_F(TextFile, AsUserAFolderThisUserMayNotWriteSaysPermissionDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write into any folder";
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("locked")));
    // Read and execute still let the path be looked up; without write no entry can be created in
    // the folder, so the failure is EACCES and not ENOENT.
    ASSERT_TRUE(QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    QString strWhy;
    EXPECT_FALSE(WriteTextLines(Path("locked/timer.ini"), {"new"}, &strWhy));
    EXPECT_EQ(strWhy, Why(EACCES));
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(TextFile, ByteOrderMarksAtTheStartAreNoPartOfTheText) {
    // Several marks in a row are all dropped, not just the first.
    for (int nMarks : {1, 2, 3}) {
        QByteArray content;
        for (int i = 0; i < nMarks; ++i) {
            content += "\xEF\xBB\xBF";
        }
        ASSERT_TRUE(WriteWholeFile(Path("marked.ini"), content + "[Setup]\r\nA=1\r\n"));
        EXPECT_EQ(ReadTextLines(Path("marked.ini")), (QStringList{"[Setup]", "A=1"})) << nMarks;
    }
    // Behind a CR, which a save drops, the mark would begin the file written back: it reads the
    // same before the save as after it.
    ASSERT_TRUE(WriteWholeFile(Path("marked.ini"), "\r\xEF\xBB\xBF[Setup]\nA=1\n"));
    const std::optional<QStringList> lines = ReadTextLines(Path("marked.ini"));
    EXPECT_EQ(lines, (QStringList{"[Setup]", "A=1"}));
    // The check of lines comes first because dereferencing an empty optional is undefined; a
    // failed read then ends the test here.
    ASSERT_TRUE(lines && WriteTextLines(Path("marked.ini"), *lines));
    EXPECT_EQ(ReadTextLines(Path("marked.ini")), lines);
}

}  // namespace
