/*
 * Holds TestReadAccess to its return values: 0 when the path can be read, 2, 13 or 22 for the
 * failures told apart, and the plain errno for the rest.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/file_access.h"

namespace {

TEST(FileAccess, MapsTheOutcomesOfTheReadTest) {
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("timer.ini"));
    // The unnamed QFile closes as the statement ends, leaving an empty file behind.
    QFile(strFile).open(QIODevice::WriteOnly);
    EXPECT_EQ(TestReadAccess(strFile), 0);
    EXPECT_EQ(TestReadAccess(dir.path()), 0);
    EXPECT_EQ(TestReadAccess(dir.filePath(QStringLiteral("missing.ini"))), 2);
    // The system calls this ENOTDIR, a file used as a folder; it has to come out as 2 as well.
    EXPECT_EQ(TestReadAccess(strFile + QStringLiteral("/below")), 2);
    EXPECT_EQ(TestReadAccess(QString()), 22);
    EXPECT_EQ(TestReadAccess(QStringLiteral("timer") + QChar(0) + QStringLiteral(".ini")), 22);
    // Other failures are none of the three and keep their own number.
    EXPECT_EQ(TestReadAccess(QString(5000, 'x')), ENAMETOOLONG);
    const QString strLoop = dir.filePath(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(strLoop, strLoop));
    EXPECT_EQ(TestReadAccess(strLoop), ELOOP);
}

TEST(FileAccess, AsUserDeniedAccessIs13) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root is never refused";
    }
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("timer.ini"));
    QFile(strFile).open(QIODevice::WriteOnly);
    QFile::setPermissions(strFile, {});
    EXPECT_EQ(TestReadAccess(strFile), 13);
}

}  // namespace
