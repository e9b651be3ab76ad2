#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "program_folder.h"
#include "test_paths.h"
#include "ui/version_text.h"

namespace {

const QString kProgram = PathIn(kProgramDir, "/timer");

TEST(GetFileVersionText, FormatsTheProgramsVersionFoundInTheCurrentDirectory) {
    CProgramFolder folder(CProgramFolder::Sounds::None);
    ASSERT_TRUE(QFile::copy(kProgram, folder.Path(QStringLiteral("timer"))));
    for (const QString& strName : {QStringLiteral("timer"), kProgram}) {
        QString strVersion = QStringLiteral("old");
        EXPECT_EQ(GetFileVersionText(strName, strVersion), 1) << strName.toStdString();
        EXPECT_EQ(strVersion, "1.4.1.0");
    }
}

TEST(GetFileVersionText, GivesAnEmptyTextForAFileWithoutAVersion) {
    CProgramFolder folder(CProgramFolder::Sounds::None);
    // The test program's own name: its folder holds the test program, which carries no version,
    // and is searched before the current directory, which holds a program that does.
    const QString strOwnName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_TRUE(QFile::copy(kProgram, folder.Path(strOwnName)));
    ASSERT_TRUE(folder.Write(QStringLiteral("notes.txt"), "1.4.1.0"));
    for (const QString& strName :
         {strOwnName, QStringLiteral("timer"), QStringLiteral("notes.txt"), QString()}) {
        QString strVersion = QStringLiteral("old");
        EXPECT_EQ(GetFileVersionText(strName, strVersion), 0) << strName.toStdString();
        EXPECT_TRUE(strVersion.isEmpty()) << strName.toStdString();
    }
}

}  // namespace
