/*
 * Runs CTimerSettings against real timer.ini and en2cn.ini files and checks both the fields it
 * loads and the exact text it leaves on disk. LoadSettingsFiles comes first in each test that
 * writes, since WriteSettings builds on the lines already in the file. Where a round trip is
 * tested, a second CTimerSettings does the reading, so that its values can come only from the
 * file. The last test takes away the right to read a file and follows the fault up to the dialog,
 * which then refuses to start.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/timer_settings.h"
#include "countdown/timer_dlg.h"
#include "countdown/window_services.h"
#include "program_folder.h"
#include "recent_countdown_print.h"
#include "text/text_ids.h"

namespace {

// How many times the file was opened while fnWork ran, as the kernel counts them; -1 when the
// file cannot be watched. Each open is queued before it returns, so nothing is waited for.
int OpensDuring(const QString& strFile, const std::function<void()>& fnWork) {
    // Non-blocking, so that the read loop below ends with -1 once the queue is empty instead of
    // hanging the test.
    const int hNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (hNotify < 0 ||
        inotify_add_watch(hNotify, QFile::encodeName(strFile).constData(), IN_OPEN) < 0) {
        // The descriptor may be good although the watch failed; only then is there something to
        // close.
        if (hNotify >= 0) {
            ::close(hNotify);
        }
        // No real count is negative, so a caller that expects 1 fails here rather than passing
        // unwatched.
        return -1;
    }
    // The watch is set only now, so opens made while the test wrote the file beforehand are not
    // reported.
    fnWork();
    int nOpens = 0;
    // The kernel fills this with whole event records; the alignment is what lets the cast below
    // read them in place.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t nRead; (nRead = ::read(hNotify, buffer, sizeof buffer)) > 0;) {
        for (ssize_t nAt = 0; nAt < nRead;) {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nAt);
            nOpens += (pEvent->mask & IN_OPEN) != 0 ? 1 : 0;
            // Records differ in length: a fixed header, then len bytes of name. Stepping by the
            // header alone would land inside a name.
            nAt += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
        }
    }
    ::close(hNotify);
    return nOpens;
}

// The folder is declared before the settings, so it is there before they are made and outlives
// them. The tests pass no path to LoadSettingsFiles.
class SettingsFiles : public ::testing::Test {
  protected:
    CProgramFolder m_folder;
    CTimerSettings m_settings;
};

TEST_F(SettingsFiles, FirstStartCreatesBothFilesWithTheirDefaults) {
    EXPECT_EQ(m_settings.LoadSettingsFiles(), std::nullopt);
    EXPECT_EQ(QString::fromUtf8(m_folder.Read(QStringLiteral("timer.ini"))),
              "[Setup]\nSoundPath=" + m_folder.Path() +
                  "/sound/Fresh Morning.mp3\nAlertName=秒杀了\nLastTimer=00:01:00\n"
                  "RepAlert=0\nAlertType=1\n");
    // Every pair is stored in both directions, in the same order, so a new sound needs a line in
    // each section.
    EXPECT_EQ(
        QString::fromUtf8(m_folder.Read(QStringLiteral("en2cn.ini"))),
        "[EN-CN]\nDing=嘀嘀嘀\nBugle=军号声\nSound of water=流水声\nFresh Morning=清新的早晨\n"
        "Ring_01=提示音_01\nRing_02=类似木鱼的声音\n"
        "[CN-EN]\n嘀嘀嘀=Ding\n军号声=Bugle\n流水声=Sound of water\n清新的早晨=Fresh Morning\n"
        "提示音_01=Ring_01\n类似木鱼的声音=Ring_02\n");
    // The load that creates the files must also fill the fields, not leave them for a second load.
    EXPECT_EQ(m_settings.m_strAlertName, "秒杀了");
    EXPECT_EQ(m_settings.m_strLastTimer, "00:01:00");
    EXPECT_EQ(m_settings.m_nAlertType, 1);
    EXPECT_EQ(m_settings.m_nRepAlert, 0);
}

TEST_F(SettingsFiles, AnExistingFileIsReadAsItStands) {
    struct Case {
        const char* content;
        const char* name;
        const char* lastTimer;
        int nRepAlert, nAlertType;
    };
    // Section and key names match in any case. RepAlert=12 gives 1 and RepAlert=x gives 0;
    // AlertType skips the blank before 7, but -1 gives 0. LastTimer keeps 1:30:00 unpadded and
    // cuts 00:01:00-and-more after eight characters.
    const Case cases[] = {
        {"[Setup]\nAlertName=午休\nLastTimer=00:20:00\nRepAlert=1\nAlertType=2\n", "午休",
         "00:20:00", 1, 2},
        {"[setup]\nalertname=x\nLastTimer=01:02:03\nRepAlert=12\n", "x", "01:02:03", 1, 0},
        {"[Setup]\nLastTimer=1:30:00\nRepAlert=x\nAlertType= 7\n", "", "1:30:00", 0, 7},
        {"[Setup]\nLastTimer=00:01:00-and-more\nAlertType=-1\n", "", "00:01:00", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // The same m_settings loads every row, so a missing key must reset its field: row three
        // has no AlertName and expects an empty one, not the x of row two.
        m_folder.Write(QStringLiteral("timer.ini"), c.content);
        // All of it from one read.
        EXPECT_EQ(OpensDuring(m_folder.Path(QStringLiteral("timer.ini")),
                              [&] { EXPECT_EQ(m_settings.LoadSettingsFiles(), std::nullopt); }),
                  1);
        EXPECT_EQ(m_settings.m_strAlertName, QString::fromUtf8(c.name));
        EXPECT_EQ(m_settings.m_strLastTimer, c.lastTimer);
        EXPECT_EQ(m_settings.m_nRepAlert, c.nRepAlert);
        EXPECT_EQ(m_settings.m_nAlertType, c.nAlertType);
        // Loading must not write: keys missing from the file are not filled in on disk.
        EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")), c.content);
    }
}

TEST_F(SettingsFiles, AnExistingSoundNameFileIsNeverTouched) {
    m_folder.Write(QStringLiteral("en2cn.ini"), "[EN-CN]\nDing=叮\n");
    EXPECT_EQ(m_settings.LoadSettingsFiles(), std::nullopt);
    EXPECT_EQ(m_folder.Read(QStringLiteral("en2cn.ini")), "[EN-CN]\nDing=叮\n");
}

TEST_F(SettingsFiles, WrittenSettingsReadBackExactly) {
    ASSERT_EQ(m_settings.LoadSettingsFiles(), std::nullopt);
    // Written raw, the line break would put AlertType=2 on a line of its own. It is stored as a
    // blank, so the type read back stays 1.
    m_settings.m_strAlertName = QStringLiteral("喝水\nAlertType=2");
    m_settings.m_strLastTimer = QStringLiteral("23:59:59");
    m_settings.m_strSoundPath = QStringLiteral("/opt/声音/Ring_02.mp3");
    m_settings.m_nRepAlert = 1;
    m_settings.m_nAlertType = 1;
    m_settings.WriteSettings();

    CTimerSettings reader;
    ASSERT_EQ(reader.LoadSettingsFiles(), std::nullopt);
    EXPECT_EQ(reader.m_strAlertName, "喝水 AlertType=2");
    EXPECT_EQ(reader.m_strLastTimer, "23:59:59");
    EXPECT_EQ(reader.m_strSoundPath, "/opt/声音/Ring_02.mp3");
    EXPECT_EQ(reader.m_nRepAlert, 1);
    EXPECT_EQ(reader.m_nAlertType, 1);
}

TEST_F(SettingsFiles, RecentCountdownsReadBackExactlyFromASectionOfTheirOwn) {
    ASSERT_EQ(m_settings.LoadSettingsFiles(), std::nullopt);
    const QByteArray setup = m_folder.Read(QStringLiteral("timer.ini"));
    // Each name holds something an ini reader could trip over: an equals sign, comment signs,
    // brackets, quotes, outer blanks, a backslash or a line break.
    const QString names[] = {
        QStringLiteral("a=b"),         QStringLiteral(";x#y"),       QStringLiteral("[Setup]"),
        QStringLiteral("\"Tea\" 'x'"), QStringLiteral(" spaced  "),  QStringLiteral("喝水"),
        QStringLiteral("back\\slash"), QStringLiteral("two\nlines"), QStringLiteral("]"),
    };
    for (const QString& strName : names) {
        m_settings.m_recent.Add(strName, QStringLiteral("00:03:00"));
    }
    m_settings.WriteSettings();

    // The settings' own lines stay as they were; the list follows in its section, newest first.
    const QByteArray written = m_folder.Read(QStringLiteral("timer.ini"));
    EXPECT_TRUE(written.startsWith(setup + "[Recent]\nRecent1=00:03:00 \"]\"\n"))
        << written.toStdString();
    // Nine names were added and eight are kept: the first, a=b, has dropped out, which leaves ;x#y
    // as the oldest.
    EXPECT_TRUE(written.endsWith("Recent8=00:03:00 \";x#y\"\n")) << written.toStdString();

    CTimerSettings reader;
    ASSERT_EQ(reader.LoadSettingsFiles(), std::nullopt);
    EXPECT_EQ(reader.m_recent.Entries(), m_settings.m_recent.Entries());
    EXPECT_EQ(reader.m_recent.Entries().size(), 8);
    EXPECT_EQ(reader.m_strAlertName, m_settings.m_strAlertName);
    EXPECT_EQ(reader.m_strLastTimer, m_settings.m_strLastTimer);
}

TEST_F(SettingsFiles, AnOlderFileReadsAsBeforeAndKeepsEveryLineWhenTheListIsAdded) {
    // The comment, the unknown key with its blanks, the empty line and the foreign section must
    // all survive a rewrite.
    const QByteArray older =
        "; kept by hand\r\n[Setup]\r\nSoundPath=/s/Ding.mp3\r\nAlertName=Tea\r\n"
        "LastTimer=00:03:00\r\nRepAlert=1\r\nAlertType=2\r\nExtra= 1 \r\n\r\n[Other]\r\nk=v\r\n";
    // As the program writes it back: the same lines, without the CRs.
    QByteArray rewritten = older;
    rewritten.replace("\r", "");
    m_folder.Write(QStringLiteral("timer.ini"), older);
    ASSERT_EQ(m_settings.LoadSettingsFiles(), std::nullopt);
    EXPECT_TRUE(m_settings.m_recent.IsEmpty());
    EXPECT_EQ(m_settings.m_strAlertName, "Tea");
    EXPECT_EQ(m_settings.m_nAlertType, 2);

    // Written with no list: no section is made up.
    m_settings.WriteSettings();
    EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")), rewritten);

    m_settings.m_recent.Add(QStringLiteral("Tea"), QStringLiteral("00:03:00"));
    m_settings.WriteSettings();
    // The new section goes to the very end, after [Other], and not next to [Setup].
    EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")),
              rewritten + "[Recent]\nRecent1=00:03:00 \"Tea\"\n");
}

TEST_F(SettingsFiles, AHandEditedListReadsWhatItCanAndIsWrittenAfresh) {
    // Recent1 has no time, Recent4 has a zero one and Recent5 lacks its closing quote. Recent2 and
    // Recent3 yield a single Egg between them.
    QByteArray content =
        "[Setup]\nAlertName=Tea\nLastTimer=00:03:00\n[recent]\n"
        "Recent1=not an entry\nRecent2=0:5:0 \"Egg\"\nRecent3=00:05:00 \"Egg\"\n"
        "Note=mine\nRecent4=00:00:00 \"Zero\"\nRecent5=01:00:00 \"Open\n";
    // Adds Recent6 to Recent12; both %2 marks take the same padded number, so 6 gives 00:00:06
    // "N06". Keys 9 to 12 are well formed but lie past the last key read.
    for (int n = 6; n <= 12; ++n) {
        content += QStringLiteral("Recent%1=00:00:%2 \"N%2\"\n")
                       .arg(n)
                       .arg(n, 2, 10, QLatin1Char('0'))
                       .toUtf8();
    }
    // A second section of the same name, in other capitals: the first one counts, so this entry
    // must not appear.
    content += "[Recent]\nRecent1=00:09:00 \"Second copy\"\n";
    m_folder.Write(QStringLiteral("timer.ini"), content);
    EXPECT_EQ(OpensDuring(m_folder.Path(QStringLiteral("timer.ini")),
                          [&] { EXPECT_EQ(m_settings.LoadSettingsFiles(), std::nullopt); }),
              1);
    // Keys 1 to 8 only; what is no entry, or a repeat, is passed over.
    EXPECT_EQ(m_settings.m_recent.Entries(),
              (QList<RecentCountdown>{{QStringLiteral("Egg"), QStringLiteral("00:05:00")},
                                      {QStringLiteral("N06"), QStringLiteral("00:00:06")},
                                      {QStringLiteral("N07"), QStringLiteral("00:00:07")},
                                      {QStringLiteral("N08"), QStringLiteral("00:00:08")}}));

    m_settings.WriteSettings();
    // Missing setup keys are added after the existing ones. Both old lists go, the line Note=mine
    // with them, and the entries are numbered anew from 1.
    EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")),
              "[Setup]\nAlertName=Tea\nLastTimer=00:03:00\nSoundPath=\nRepAlert=0\nAlertType=0\n"
              "[Recent]\nRecent1=00:05:00 \"Egg\"\nRecent2=00:00:06 \"N06\"\n"
              "Recent3=00:00:07 \"N07\"\nRecent4=00:00:08 \"N08\"\n");
}

TEST_F(SettingsFiles, AsUserUnreadableFilesStopTheSetUpWithMessage15) {
    if (RunsAsRoot()) {
        GTEST_SKIP() << "root may read any file";
    }
    // Both files are written afresh in each pass, so only the one named is unreadable and the
    // fault must name that one.
    for (const char* file : {"timer.ini", "en2cn.ini"}) {
        SCOPED_TRACE(file);
        m_folder.Write(QStringLiteral("timer.ini"), "[Setup]\nLastTimer=00:02:00\n");
        m_folder.Write(QStringLiteral("en2cn.ini"), "[EN-CN]\n");
        QFile::setPermissions(m_folder.Path(QString::fromLatin1(file)), {});
        // Named, so that the user knows which file to mend.
        EXPECT_EQ(m_settings.LoadSettingsFiles(),
                  (FileFault{TextId::MsgFileDenied, QStringLiteral("./") + file}));
        // The owner's rights come back before the next pass, which has to write timer.ini again.
        QFile::setPermissions(m_folder.Path(QString::fromLatin1(file)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    // The window does not come up.
    m_folder.Write(QStringLiteral("timer.ini"), "");
    QFile::setPermissions(m_folder.Path(QStringLiteral("timer.ini")), {});
    // Declared before the dialog that is built on them, so they are destroyed after it.
    CWindowServices services;
    CTimerDlg dlg(services.Services());
    EXPECT_FALSE(dlg.OnInitDialog());
}

}  // namespace
