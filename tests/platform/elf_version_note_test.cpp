#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/elf_version_note.h"
#include "test_files.h"
#include "test_paths.h"

namespace {

const QString kProgram = PathIn(kProgramDir, "/timer");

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

// Little-endian fields of a 64-bit ELF file, as the build writes the program.
std::uint64_t Field(const QByteArray& file, qsizetype nAt, int nBytes) {
    std::uint64_t nValue = 0;
    for (int i = nBytes - 1; i >= 0; --i) {
        nValue = (nValue << 8) | static_cast<unsigned char>(file.at(nAt + i));
    }
    return nValue;
}

void SetField(QByteArray& file, qsizetype nAt, int nBytes, std::uint64_t nValue) {
    for (int i = 0; i < nBytes; ++i) {
        file[nAt + i] = static_cast<char>((nValue >> (8 * i)) & 0xff);
    }
}

TEST(ReadElfVersionNote, FollowsTheExtendedNameIndexAndRefusesHostileTables) {
    const QByteArray program = ReadWholeFile(kProgram);
    ASSERT_EQ(program.at(4), 2) << "a 64-bit program";
    ASSERT_EQ(program.at(5), 1) << "a little-endian program";
    const auto nTable = static_cast<qsizetype>(Field(program, 0x28, 8));
    const std::uint64_t nNames = Field(program, 0x3e, 2);
    // With very many sections the name table's index moves into section 0's link field.
    QByteArray extended = program;
    SetField(extended, 0x3e, 2, 0xffff);
    SetField(extended, nTable + 0x28, 4, nNames);
    QByteArray wrongLink = extended;
    SetField(wrongLink, nTable + 0x28, 4, 0xfffffff0);
    QByteArray farTable = program;
    SetField(farTable, 0x28, 8, 0xfffffffffffffff0);
    QByteArray manySections = program;
    SetField(manySections, 0x3c, 2, 0);
    SetField(manySections, nTable + 0x20, 8, 0xffffffffffff);
    const struct {
        const char* szName;
        const QByteArray& content;
        bool bFound;
    } files[] = {
        {"extended name index", extended, true},
        {"extended name index out of range", wrongLink, false},
        {"section table past the end", farTable, false},
        {"section count beyond the file", manySections, false},
    };
    QTemporaryDir dir;
    for (const auto& file : files) {
        const QString strPath = dir.filePath(QString::fromLatin1(file.szName));
        ASSERT_TRUE(WriteWholeFile(strPath, file.content));
        FileVersion version{};
        EXPECT_EQ(ReadElfVersionNote(strPath, version), file.bFound) << file.szName;
        if (file.bFound) {
            EXPECT_EQ(version, (FileVersion{1, 4, 1, 0})) << file.szName;
        }
    }
}

}  // namespace
