/*
 * Checks how ReadLanguageSetting and WriteLanguageSetting keep the language as a dword line in a
 * registry text file. A test prepares the file through the fixture or leaves it absent, hands its
 * path to a CRegistryStore, and compares the number returned, the file's bytes and the messages
 * recorded. An absent file gives English, which is then stored; a value that is there but unusable
 * gives 0 and a message.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/registry_store.h"
#include "recording_message_box.h"
#include "test_files.h"
#include "text/language.h"
#include "ui/language_setting.h"

namespace {

// Each test gets its own temporary folder, removed with the fixture, so no stored value reaches
// the next test. The registry file does not exist until Store or the code under test writes it.
class LanguageSetting : public ::testing::Test {
  protected:
    QString File() const { return m_dir.filePath(QStringLiteral("registry.reg")); }
    void Store(const QByteArray& value) { ASSERT_TRUE(WriteLanguageStore(File(), value)); }
    QByteArray Stored() const { return ReadWholeFile(File()); }

    QTemporaryDir m_dir;
    CRecordingMessageBox m_messages;
};

TEST_F(LanguageSetting, FirstStartStoresEnglishAndLaterStartsReadIt) {
    CRegistryStore store(File());
    // A 2 left here by an earlier test would let the check of g_nLanguage below pass without the
    // call having set it.
    g_nLanguage = 0;
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    EXPECT_EQ(g_nLanguage, LanguageEnglish);
    EXPECT_TRUE(Stored().contains("\"Language\"=dword:00000002"));
    const QByteArray first = Stored();
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    // The second read finds the value and must not write, so the bytes stay as the first start
    // left them.
    EXPECT_EQ(Stored(), first);
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

TEST_F(LanguageSetting, StoredNumbersComeBackUnchanged) {
    CRegistryStore store(File());
    // The number is not limited to the known languages, so 5 comes through. Its 32 bits are read
    // as signed: 80000000 is 2^31 and gives -2^31, INT32_MIN.
    for (const auto& [value, nExpected] :
         std::vector<std::pair<QByteArray, int>>{{"\"Language\"=dword:00000001", 1},
                                                 {"\"Language\"=dword:00000002", 2},
                                                 {"\"Language\"=dword:00000005", 5},
                                                 {"\"Language\"=dword:80000000", INT32_MIN}}) {
        Store(value);
        EXPECT_EQ(ReadLanguageSetting(store, m_messages), nExpected) << value.constData();
    }
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

TEST_F(LanguageSetting, UnreadableValueShowsMessage89AndIsNotRepaired) {
    CRegistryStore store(File());
    // In turn a string, a 64-bit number, a file without the name, and a stored zero, which gets
    // the same result and message as a failed read.
    for (const QByteArray& value :
         {QByteArray("\"Language\"=\"2\""),
          QByteArray("\"Language\"=hex(b):02,00,00,00,00,00,00,00"),
          QByteArray("\"Other\"=dword:00000002"), QByteArray("\"Language\"=dword:00000000")}) {
        Store(value);
        const QByteArray before = Stored();
        m_messages.Clear();
        EXPECT_EQ(ReadLanguageSetting(store, m_messages), 0) << value.constData();
        // Named, so that the user can mend or delete it.
        EXPECT_TRUE(m_messages.ShowedOnly("读取注册表失败。\n" + File(), "错误", 0));
        EXPECT_EQ(Stored(), before);
    }
}

// The forms a person writes when editing the store by hand read as the numbers they say, and
// the next write of the language puts the one line back in the program's own form.
TEST_F(LanguageSetting, HandEditedValuesReadAsWritten) {
    CRegistryStore store(File());
    // Fewer than eight digits and either letter case are accepted; fffffffe is 2^32 - 2, which as
    // a signed number is -2.
    for (const auto& [value, nExpected] :
         std::vector<std::pair<QByteArray, int>>{{"\"Language\"=dword:1", 1},
                                                 {"\"Language\" = dword:00000001", 1},
                                                 {"\"Language\"= dword:2", 2},
                                                 {"\"Language\" =dword:0002", 2},
                                                 {"\t\"language\"\t=\tDWORD:1 ", 1},
                                                 {"\"Language\"=dword:0000000A", 10},
                                                 {"\"Language\"=dword:fffffffe", -2}}) {
        SCOPED_TRACE(value.constData());
        Store(value);
        m_messages.Clear();
        EXPECT_EQ(ReadLanguageSetting(store, m_messages), nExpected);
        EXPECT_TRUE(m_messages.m_arrShown.empty());
        WriteLanguageSetting(store, m_messages, LanguageChinese);
        EXPECT_EQ(Stored().count("Language"), 1) << Stored().constData();
        EXPECT_TRUE(Stored().contains("\"Language\"=dword:00000001\n")) << Stored().constData();
        EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageChinese);
    }
}

TEST_F(LanguageSetting, ValuesThatAreNoDwordStayUnreadable) {
    CRegistryStore store(File());
    // Blanks may surround the equals sign but not follow the colon, and nine digits are refused
    // even where the value is 1.
    for (const QByteArray& value :
         {QByteArray("\"Language\"=dword:"), QByteArray("\"Language\"=dword:000000001"),
          QByteArray("\"Language\"=dword:0x1"), QByteArray("\"Language\"=dword:+1"),
          QByteArray("\"Language\"=dword:1g"), QByteArray("\"Language\"=dword: 1"),
          QByteArray("\"Language\"=dword:-1"), QByteArray("\"Language\"==dword:1"),
          QByteArray("\"Language\"=word:1")}) {
        SCOPED_TRACE(value.constData());
        Store(value);
        m_messages.Clear();
        EXPECT_EQ(ReadLanguageSetting(store, m_messages), 0);
        EXPECT_TRUE(m_messages.ShowedOnly("读取注册表失败。\n" + File(), "错误", 0));
    }
}

TEST_F(LanguageSetting, StoreThatCannotBeWrittenGivesEnglishAndMessage87) {
    // A store whose folder is a file can be neither opened nor created.
    Store("x");
    CRegistryStore store(File() + QStringLiteral("/registry.reg"));
    // No value is found, as on a first start, so English is chosen; storing it then fails, which
    // gives the one message.
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    EXPECT_TRUE(m_messages.ShowedOnly("写入注册表失败。\n" + store.File(), "错误", 0));
}

TEST_F(LanguageSetting, MenuChoicesOverwriteTheStoredLanguage) {
    CRegistryStore store(File());
    // Starting from English makes each of the two writes below a real change.
    Store("\"Language\"=dword:00000002");
    WriteLanguageSetting(store, m_messages, LanguageChinese);
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageChinese);
    WriteLanguageSetting(store, m_messages, LanguageEnglish);
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

}  // namespace
