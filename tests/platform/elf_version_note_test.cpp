#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/elf_version_note.h"
#include "test_files.h"

namespace {

const QString kProgram = QStringLiteral(VORLANE_PROGRAM_DIR "/timer");

TEST(ReadElfVersionNote, ReadsTheVersionTheBuildWroteIntoTheProgram) {
    FileVersion version{};
    ASSERT_TRUE(ReadElfVersionNote(kProgram, version));
    EXPECT_EQ(version, (FileVersion{1, 4, 1, 0}));
}

TEST(ReadElfVersionNote, FindsNothingInFilesWithoutTheNote) {
    QTemporaryDir dir;
    const QByteArray program = ReadWholeFile(kProgram);
    ASSERT_GT(program.size(), 4096);
    // The section headers sit at the end of the file, so a cut copy lacks them.
    const struct {
        const char* szName;
        QByteArray content;
    } files[] = {
        {"empty", QByteArray()},
        {"text", "Vorlane 1.4.1.0\n"},
        {"elf header only", program.left(64)},
        {"cut in half", program.left(program.size() / 2)},
        {"bad class", QByteArray(program).replace(4, 1, "\x07")},
    };
    for (const auto& file : files) {
        const QString strPath = dir.filePath(QString::fromLatin1(file.szName));
        ASSERT_TRUE(WriteWholeFile(strPath, file.content));
        FileVersion version{9, 9, 9, 9};
        EXPECT_FALSE(ReadElfVersionNote(strPath, version)) << file.szName;
    }
    FileVersion version{};
    // A program built without the note: this test itself.
    EXPECT_FALSE(ReadElfVersionNote(QCoreApplication::applicationFilePath(), version));
    EXPECT_FALSE(ReadElfVersionNote(dir.filePath(QStringLiteral("missing")), version));
}

}  // namespace
