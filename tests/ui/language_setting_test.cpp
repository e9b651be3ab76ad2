#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/registry_store.h"
#include "recording_message_box.h"
#include "test_files.h"
#include "ui/language.h"
#include "ui/language_setting.h"

namespace {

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
    g_nLanguage = 0;
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    EXPECT_EQ(g_nLanguage, LanguageEnglish);
    EXPECT_TRUE(Stored().contains("\"Language\"=dword:00000002"));
    const QByteArray first = Stored();
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    EXPECT_EQ(Stored(), first);
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

TEST_F(LanguageSetting, StoredNumbersComeBackUnchanged) {
    CRegistryStore store(File());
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
    for (const QByteArray& value :
         {QByteArray("\"Language\"=\"2\""),
          QByteArray("\"Language\"=hex(b):02,00,00,00,00,00,00,00"),
          QByteArray("\"Other\"=dword:00000002"), QByteArray("\"Language\"=dword:00000000")}) {
        Store(value);
        const QByteArray before = Stored();
        m_messages.Clear();
        EXPECT_EQ(ReadLanguageSetting(store, m_messages), 0) << value.constData();
        EXPECT_TRUE(m_messages.ShowedOnly("读取注册表失败。", "错误", 0));
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(LanguageSetting, StoreThatCannotBeWrittenGivesEnglishAndMessage87) {
    // A store whose folder is a file can be neither opened nor created.
    Store("x");
    CRegistryStore store(File() + QStringLiteral("/registry.reg"));
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    EXPECT_TRUE(m_messages.ShowedOnly("写入注册表失败。", "错误", 0));
}

TEST_F(LanguageSetting, MenuChoicesOverwriteTheStoredLanguage) {
    CRegistryStore store(File());
    Store("\"Language\"=dword:00000002");
    WriteLanguageSetting(store, m_messages, LanguageChinese);
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageChinese);
    WriteLanguageSetting(store, m_messages, LanguageEnglish);
    EXPECT_EQ(ReadLanguageSetting(store, m_messages), LanguageEnglish);
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

}  // namespace
