/*
 * Saves the timer settings and the language while the disk has no room, and checks that both files
 * keep their old bytes. The fixture mounts a small tmpfs over a temporary folder and makes that
 * the current folder, since the settings are saved without being given a path. The test then has
 * to keep its order: write the old files, fill the disk, save, compare, free the room and save
 * again. Without root or a mount it is skipped.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "core/timer_settings.h"
#include "platform/registry_store.h"
#include "recording_message_box.h"
#include "test_files.h"
#include "text/language.h"
#include "ui/language_setting.h"

namespace {

const QByteArray kOldSettings =
    "[Setup]\nSoundPath=/old/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:01:00\nRepAlert=0\n"
    "AlertType=1\n";
const QByteArray kOldStore =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n\"Language\"=dword:00000001\n";

// The program's folder and the store on a file system of 64 KiB that a filler file has filled
// up, so that the saves meet a real ENOSPC. Mounting needs root; the mount goes with the test.
class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root may mount the small file system this test fills up";
        }
        ASSERT_TRUE(m_dir.isValid());
        m_mountPoint = QFile::encodeName(m_dir.path());
        if (::mount("tmpfs", m_mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0755") != 0) {
            GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
        }
        // Set only once the mount stands, because TearDown runs even after a skip in SetUp and
        // must not unmount what was never mounted.
        m_bMounted = true;
        m_strPrevious = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }

    void TearDown() override {
        if (m_bMounted) {
            // The working folder moves out before the mount goes. The unmount in turn comes before
            // m_dir is destroyed, which could not remove a folder still serving as a mount point.
            QDir::setCurrent(m_strPrevious);
            ::umount2(m_mountPoint.constData(), MNT_DETACH);
        }
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QStringList Entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    // Writes until the file system refuses even a single byte for want of space.
    void FillUp() {
        const int fd = ::open(QFile::encodeName(Path("filler")).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QByteArray chunk(4096, 'x');
        int nError = 0;
        // Whole chunks take up most of the room quickly: 64 KiB holds at most 16 of 4096 bytes,
        // fewer with the old files there. The single bytes then use up any remainder too small for
        // a chunk.
        for (qsizetype nSize : {chunk.size(), qsizetype(1)}) {
            while (::write(fd, chunk.constData(), static_cast<size_t>(nSize)) > 0) {
            }
            // Kept before close, which may overwrite errno.
            nError = errno;
        }
        ::close(fd);
        ASSERT_EQ(nError, ENOSPC) << std::strerror(nError);
    }

    QTemporaryDir m_dir;
    QByteArray m_mountPoint;
    QString m_strPrevious;
    bool m_bMounted = false;
};

TEST_F(FullDisk, FailedSavesLeaveTheSettingsAndTheStoreAsTheyWere) {
    ASSERT_TRUE(WriteWholeFile(Path("timer.ini"), kOldSettings));
    ASSERT_TRUE(WriteWholeFile(Path("registry.reg"), kOldStore));
    FillUp();

    // Each value differs from the one in kOldSettings, so even a partly written file would fail
    // the comparison.
    CTimerSettings settings;
    settings.m_strSoundPath = QStringLiteral("/new/sound/Ring_02.mp3");
    settings.m_strAlertName = QStringLiteral("午休");
    settings.m_strLastTimer = QStringLiteral("00:20:00");
    settings.m_nRepAlert = 1;
    settings.m_nAlertType = 2;
    settings.WriteSettings();
    settings.WriteSoundNameFile();
    CRegistryStore store(Path("registry.reg"));
    CRecordingMessageBox messages;
    WriteLanguageSetting(store, messages, LanguageEnglish);

    EXPECT_EQ(ReadWholeFile(Path("timer.ini")), kOldSettings);
    EXPECT_EQ(ReadWholeFile(Path("registry.reg")), kOldStore);
    // The settings file fails silently; the store says so.
    EXPECT_TRUE(messages.ShowedOnly("写入注册表失败。\n" + store.File(), "错误", 0));
    // A half-written temporary file or a new sound name file would show up here as an extra entry.
    EXPECT_EQ(Entries(), (QStringList{"filler", "registry.reg", "timer.ini"}));

    // With room again, the very same saves go through: it was the space that was missing.
    ASSERT_TRUE(QFile::remove(Path("filler")));
    // Forgets the expected error, so that the check below sees only what the second round shows.
    messages.Clear();
    settings.WriteSettings();
    WriteLanguageSetting(store, messages, LanguageEnglish);
    EXPECT_TRUE(messages.m_arrShown.empty());
    EXPECT_EQ(ReadWholeFile(Path("timer.ini")),
              "[Setup]\nSoundPath=/new/sound/Ring_02.mp3\nAlertName=午休\nLastTimer=00:20:00\n"
              "RepAlert=1\nAlertType=2\n");
    EXPECT_TRUE(ReadWholeFile(Path("registry.reg")).contains("\"Language\"=dword:00000002\n"));
}

}  // namespace
