/*
 * Runs CTimerSettings against real files: each test puts timer.ini or en2cn.ini in the program
 * folder, calls LoadSettingsFiles, and checks the fault it returns or the fields it fills. Files
 * that load are then written back with WriteSettings and compared byte for byte. A refused file
 * must stay as it was, an empty one must give the defaults, and one in UTF-16 must keep its
 * content.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <functional>

#include "core/timer_settings.h"
#include "platform/text_file.h"
#include "program_folder.h"
#include "text/text_ids.h"

namespace {

// The file a first start writes, in the folder it runs in.
QByteArray FirstStartFile() {
    return "[Setup]\nSoundPath=" + QFile::encodeName(QDir::currentPath()) +
           "/sound/Fresh Morning.mp3\nAlertName=秒杀了\nLastTimer=00:01:00\nRepAlert=0\n"
           "AlertType=1\n";
}

class TimerSettings : public ::testing::Test {
  protected:
    QString Path(const char* name) const { return m_folder.Path(QString::fromLatin1(name)); }
    // Uses lstat, so a link is seen as a link and not as its target. A file that is not there
    // gives 0, which equals none of the expected types.
    mode_t Type(const char* name) const {
        struct stat st {};
        return ::lstat(QFile::encodeName(Path(name)).constData(), &st) == 0 ? st.st_mode & S_IFMT
                                                                            : 0;
    }

    // Declared before m_settings, so the folder is set up first and goes away last.
    CProgramFolder m_folder;
    CTimerSettings m_settings;
};

TEST_F(TimerSettings, AFileThatCannotBeReadAsTextStopsTheSetUpWithMessage15AndStays) {
    struct Kind {
        const char* what;
        std::function<void(const QString&)> fnMake;  // else a file of the content
        mode_t nType;
        QByteArray content;
    };
    // Opening a pipe to read can block until a writer comes, and /dev/zero never ends, so a load
    // that simply read them would hang the test. The last file is one byte over kMaxTextFileSize
    // and holds only newlines, so its size alone is what gets it refused.
    const Kind kinds[] = {
        {"a pipe",
         [](const QString& strPath) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(strPath).constData(), 0644), 0);
         },
         S_IFIFO,
         {}},
        {"a link to /dev/zero",
         [](const QString& strPath) { ASSERT_TRUE(QFile::link("/dev/zero", strPath)); },
         S_IFLNK,
         {}},
        {"a folder",
         [](const QString& strPath) { ASSERT_TRUE(QDir().mkdir(strPath)); },
         S_IFDIR,
         {}},
        {"names in GBK",
         {},
         S_IFREG,
         "[Setup]\nAlertName=\xBA\xC8\xCB\xAE\n[EN-CN]\nDing=\xB6\xA3\n"},
        {"a file larger than any settings file",
         {},
         S_IFREG,
         QByteArray(kMaxTextFileSize + 1, '\n')},
    };
    for (const char* file : {"timer.ini", "en2cn.ini"}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(file) + " is " + kind.what);
            // Both names are cleared, since an earlier round may have left the other file bad.
            // QFile::remove does not take a folder, hence rmdir; the call that does not apply just
            // fails.
            for (const char* name : {"timer.ini", "en2cn.ini"}) {
                QFile::remove(Path(name));
                QDir().rmdir(Path(name));
            }
            if (kind.fnMake) {
                kind.fnMake(Path(file));
            } else {
                ASSERT_TRUE(WriteWholeFile(Path(file), kind.content));
            }
            // As for a file that may not be read: named, so that the user knows which to mend.
            EXPECT_EQ(m_settings.LoadSettingsFiles(),
                      (FileFault{TextId::MsgFileDenied, QStringLiteral("./") + file}));
            EXPECT_EQ(Type(file), kind.nType);
            if (!kind.fnMake) {
                // With the comparison inside EXPECT_TRUE, a mismatch does not print the whole
                // oversized content.
                EXPECT_TRUE(m_folder.Read(QString::fromLatin1(file)) == kind.content);
            }
        }
    }
}

TEST_F(TimerSettings, AnEmptyFileGivesTheValuesOfANewOne) {
    for (const QByteArray& content : {QByteArray(), QByteArray("\n\n"), QByteArray("\xEF\xBB\xBF"),
                                      QByteArray(" \r\n\t\r\n"), QByteArray("\xFF\xFE")}) {
        SCOPED_TRACE(content.toHex().constData());
        ASSERT_TRUE(m_folder.Write(QStringLiteral("timer.ini"), content));
        // A new object for each content, so that values from the one before cannot pass for
        // defaults.
        CTimerSettings settings;
        ASSERT_EQ(settings.LoadSettingsFiles(), std::nullopt);
        EXPECT_EQ(settings.m_strAlertName, "秒杀了");
        EXPECT_EQ(settings.m_strSoundPath, QDir::currentPath() + "/sound/Fresh Morning.mp3");
        EXPECT_EQ(settings.m_strLastTimer, "00:01:00");
        EXPECT_EQ(settings.m_nRepAlert, 0);
        EXPECT_EQ(settings.m_nAlertType, 1);
        // The blank lines or marks the file held must not survive the write: the result is the
        // same as on a first start.
        settings.WriteSettings();
        EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")), FirstStartFile());
    }
}

TEST_F(TimerSettings, AFileSavedInUtf16IsReadAndTheCloseWritesItInUtf8Whole) {
    const QString strText = QStringLiteral(
        "; kept by hand\r\n[Setup]\r\nSoundPath=/s/Ding.mp3\r\nAlertName=喝水\r\n"
        "LastTimer=00:03:00\r\nRepAlert=1\r\nAlertType=2\r\nExtra=保留\r\n");
    // The byte order mark written here is what lets a reader tell the two encodings apart.
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "little endian" : "big endian");
        ASSERT_TRUE(m_folder.Write(
            QStringLiteral("timer.ini"),
            QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(strText)));
        CTimerSettings settings;
        ASSERT_EQ(settings.LoadSettingsFiles(), std::nullopt);
        EXPECT_EQ(settings.m_strAlertName, "喝水");
        EXPECT_EQ(settings.m_strSoundPath, "/s/Ding.mp3");
        EXPECT_EQ(settings.m_strLastTimer, "00:03:00");
        EXPECT_EQ(settings.m_nRepAlert, 1);
        EXPECT_EQ(settings.m_nAlertType, 2);
        // Only this value changes, so the comment line, the Extra key and the other values show
        // what a write keeps. The line ends go from CRLF to LF.
        settings.m_strLastTimer = QStringLiteral("00:20:00");
        settings.WriteSettings();
        EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")),
                  "; kept by hand\n[Setup]\nSoundPath=/s/Ding.mp3\nAlertName=喝水\n"
                  "LastTimer=00:20:00\nRepAlert=1\nAlertType=2\nExtra=保留\n");
    }
}

}  // namespace
