/*
 * Checks a small registry kept as a regedit-style text file, each test working in its own
 * temporary folder. A CRegistryStore is given a file path; OpenKey says whether a key is there,
 * QueryDword reads a number and tells apart the ways it can fail, and SetDword rewrites the file.
 * The tests write raw file contents, call the store and compare what it returns and what is then
 * on disk. The path chosen when none is given, which depends on environment variables, is checked
 * as well.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <functional>

#include "platform/registry_store.h"
#include "test_files.h"

namespace {

// Carries no root: in the file the key stands under HKEY_LOCAL_MACHINE, which the store puts in
// front.
const QString kKey = QStringLiteral("SOFTWARE\\Keldrin\\Vorlane");
const QString kValue = QStringLiteral("Language");

class RegistryStore : public ::testing::Test {
  protected:
    // The two folders in this path do not exist at first, so a store's first write has to create
    // them.
    QString File() const { return m_dir.filePath(QStringLiteral("cfg/vorlane/registry.reg")); }
    void Write(const QByteArray& content) { ASSERT_TRUE(WriteWholeFile(File(), content)); }
    QByteArray Read() const { return ReadWholeFile(File()); }

    QTemporaryDir m_dir;
};

TEST_F(RegistryStore, WritesAReadableRegeditFileCreatingItsFolders) {
    CRegistryStore store(File());
    EXPECT_FALSE(store.OpenKey(kKey));
    // Numbers are written as eight lower-case hex digits, so 2 becomes 00000002.
    ASSERT_TRUE(store.SetDword(kKey, kValue, 2));
    EXPECT_EQ(Read(),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"
              "\"Language\"=dword:00000002\n");
    EXPECT_TRUE(store.OpenKey(kKey));
    std::uint32_t nValue = 0;
    EXPECT_EQ(store.QueryDword(kKey, kValue, nValue), CRegistryStore::Query::Value);
    EXPECT_EQ(nValue, 2u);

    // Written again, the value keeps its place and the rest of the store survives.
    Write(
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"Language\"=dword:00000009\r\n"
        "\r\n[hkey_local_machine\\software\\keldrin\\vorlane]\r\n\"LANGUAGE\"=dword:00000001\r\n"
        "\"Other\"=\"kept\"\r\n");
    // The file was replaced after this store object had already read and written it. The write
    // must start from what is on disk now, or the Other section would be lost.
    ASSERT_TRUE(store.SetDword(kKey, kValue, 0xFFFFFFFF));
    EXPECT_EQ(store.QueryDword(kKey, kValue, nValue), CRegistryStore::Query::Value);
    // All 32 bits survive the trip: ffffffff read back as a signed int is -1.
    EXPECT_EQ(static_cast<int>(nValue), -1);
    // The section header keeps the spelling it had in the file, while the value's name takes the
    // caller's. The equally named value under Software\Other is untouched, and CRLF becomes LF.
    EXPECT_EQ(Read(),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Language\"=dword:00000009\n"
              "\n[hkey_local_machine\\software\\keldrin\\vorlane]\n\"Language\"=dword:ffffffff\n"
              "\"Other\"=\"kept\"\n");
}

// Missing means that the key itself is not there. WrongType covers everything else that gives no
// number, including a key that exists but lacks the value.
TEST_F(RegistryStore, ReadOutcomesStayDistinct) {
    struct Case {
        const char* content;
        bool bKeyOpens;
        CRegistryStore::Query query;
        std::uint32_t nValue;
    };
    // One to eight hex digits in either case make a number: 0000000A is 10 and aB is 171. Nine
    // digits or none give WrongType, even where the ninth is just a leading zero. A section for
    // the subkey Sub does not make its parent exist.
    const Case cases[] = {
        {"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=dword:"
         "00000005\n",
         true, CRegistryStore::Query::Value, 5},
        {"\xEF\xBB\xBFREGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\r\n"
         "\"Language\"=DWORD:0000000A\r\n",
         true, CRegistryStore::Query::Value, 10},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=\"2\"\n", true,
         CRegistryStore::Query::WrongType, 0},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=hex(b):02,00,00,00,00,00,"
         "00,00\n",
         true, CRegistryStore::Query::WrongType, 0},
        // As people write it by hand: fewer digits, spaces around the equals sign.
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=dword:2\n", true,
         CRegistryStore::Query::Value, 2},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\" = dword:00000001\n", true,
         CRegistryStore::Query::Value, 1},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"\t= Dword:aB\n", true,
         CRegistryStore::Query::Value, 0xab},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=dword:000000002\n", true,
         CRegistryStore::Query::WrongType, 0},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=dword:\n", true,
         CRegistryStore::Query::WrongType, 0},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Other\"=dword:00000002\n", true,
         CRegistryStore::Query::WrongType, 0},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane\\Sub]\n\"Language\"=dword:00000002\n",
         false, CRegistryStore::Query::Missing, 0},
        {"garbage", false, CRegistryStore::Query::Missing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Write(c.content);
        CRegistryStore store(File());
        EXPECT_EQ(store.OpenKey(kKey), c.bKeyOpens);
        std::uint32_t nValue = 0;
        EXPECT_EQ(store.QueryDword(kKey, kValue, nValue), c.query);
        // The cases without a number expect the 0 set above, so a failed query must not leave a
        // stray number behind.
        EXPECT_EQ(nValue, c.nValue);
    }
}

// The first write turns the whole file into UTF-8 with LF line ends. The header line and the value
// with a non-ASCII name must come through unchanged, though the store was asked for neither.
TEST_F(RegistryStore, AStoreExportedInUtf16IsReadAndWrittenBackInUtf8) {
    const QString strExport = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\r\n\"Language\"=dword:00000001\r\n"
        "\"注释\"=\"保留\"\r\n");
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "little endian" : "big endian");
        Write(QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(strExport));
        CRegistryStore store(File());
        EXPECT_TRUE(store.OpenKey(kKey));
        std::uint32_t nValue = 0;
        EXPECT_EQ(store.QueryDword(kKey, kValue, nValue), CRegistryStore::Query::Value);
        EXPECT_EQ(nValue, 1u);
        ASSERT_TRUE(store.SetDword(kKey, kValue, 2));
        EXPECT_EQ(Read(),
                  "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=dword:00000002\n"
                  "\"注释\"=\"保留\"\n");
    }
}

TEST_F(RegistryStore, AStoreThatCannotBeReadIsAMissingKeyAndIsNeverReplaced) {
    const QByteArray gbk =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"
        "\"Language\"=dword:00000001\n\"\xD7\xA2\xCA\xCD\"=\"\xB1\xA3\xC1\xF4\"\n";
    const QByteArray path = QFile::encodeName(File());
    struct Case {
        const char* what;
        std::function<void()> fnMake;
        // The file type that must still be at the path after the refused write.
        mode_t nType;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }, S_IFIFO},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", File())); }, S_IFLNK},
        {"names in GBK", [&] { Write(gbk); }, S_IFREG},
    };
    // Neither mkfifo nor link creates missing folders, so they are made here first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(File()).absolutePath()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For the link this deletes the link itself, not /dev/zero.
        QFile::remove(File());
        c.fnMake();
        CRegistryStore store(File());
        EXPECT_FALSE(store.OpenKey(kKey));
        std::uint32_t nValue = 0;
        EXPECT_EQ(store.QueryDword(kKey, kValue, nValue), CRegistryStore::Query::Missing);
        EXPECT_FALSE(store.SetDword(kKey, kValue, 2));
        // lstat looks at the link itself; stat would follow it and report the device, which would
        // not match S_IFLNK.
        struct stat st {};
        ASSERT_EQ(::lstat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.nType);
    }
    // Relies on the GBK case being the last in the table, as its file is the one still at the
    // path.
    EXPECT_EQ(Read(), gbk);
}

// VORLANE_REGISTRY names the file itself, while XDG_CONFIG_HOME names a folder to which
// vorlane/registry.reg is added; with neither set, .config in the home folder takes its place. The
// environment belongs to the whole process, so each variable is unset before the next step is
// checked.
TEST_F(RegistryStore, FileNameComesFromTheEnvironment) {
    qputenv("VORLANE_REGISTRY", "/elsewhere/store.reg");
    EXPECT_EQ(CRegistryStore::DefaultFile(), "/elsewhere/store.reg");
    qunsetenv("VORLANE_REGISTRY");
    qputenv("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(CRegistryStore::DefaultFile(), "/xdg/vorlane/registry.reg");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CRegistryStore::DefaultFile(), QDir::homePath() + "/.config/vorlane/registry.reg");
}

TEST_F(RegistryStore, AFailedWriteLeavesTheStoreAsItWas) {
    // The store's folder is a file: nothing can be created there.
    Write("x");
    // A path that runs through a regular file cannot be created by any user, root included, so
    // this failure does not depend on permissions.
    CRegistryStore blocked(File() + QStringLiteral("/registry.reg"));
    EXPECT_FALSE(blocked.SetDword(kKey, kValue, 2));
    EXPECT_EQ(Read(), "x");
}

}  // namespace
