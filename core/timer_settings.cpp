#include "core/timer_settings.h"

#include <QDir>
#include <algorithm>

#include "core/countdown_name.h"
#include "core/sound_library.h"
#include "platform/file_access.h"
#include "platform/private_profile.h"
#include "platform/text_file.h"
#include "text/text_ids.h"
#include "text/texts.h"

namespace {

// Buffer lengths of the values read back, terminator included.
constexpr int kPathSize = 246;
constexpr int kNameSize = 246;
constexpr int kDurationSize = 9;
constexpr int kFlagSize = 2;
// Room for a name far longer than the entry dialog takes, even written in escapes; a longer
// value is cut, loses its closing quote and is passed over.
constexpr int kRecentSize = 1024;

// The recent countdowns' section and keys, "Recent1" the most recent: stored names, the same
// text in every module, like the other sections and keys.
QString RecentSection() {
    return LoadText(TextId::RecentSection);
}
QString RecentKey(int nIndex) {
    return LoadText(TextId::RecentKeyPrefix) + QString::number(nIndex + 1);
}

// Message 15 or 16 for a file that may not be used; none when it may.
std::optional<FileFault> FaultOf(int nAccess, const QString& strFile) {
    if (nAccess != kAccessDenied && nAccess != kAccessInvalid) {
        return std::nullopt;
    }
    return FileFault{nAccess == kAccessDenied ? TextId::MsgFileDenied : TextId::MsgUnknownError,
                     strFile};
}

}  // namespace

std::optional<FileFault> CTimerSettings::LoadSettingsFiles() {
    const QString strSettingsFile = QString::fromLatin1(kSettingsFile);
    const int nSettings = TestReadAccess(strSettingsFile);
    if (auto fault = FaultOf(nSettings, strSettingsFile)) {
        return fault;
    }
    if (nSettings == kAccessMissing) {
        InitSettings(true);
        WriteSettings();
    } else {
        InitSettings(false);
        // A pipe, a device or a file in another code page is as unusable as one that may not be
        // read: the window would run on empty values, and its save would fail at the close.
        if (!ReadSettings()) {
            return FaultOf(kAccessDenied, strSettingsFile);
        }
    }
    const QString strSoundNameFile = QString::fromLatin1(kSoundNameFile);
    const int nSoundNames = TestReadAccess(strSoundNameFile);
    if (auto fault = FaultOf(nSoundNames, strSoundNameFile)) {
        return fault;
    }
    if (nSoundNames == kAccessMissing) {
        WriteSoundNameFile();
    } else if (!ReadTextLines(strSoundNameFile)) {
        // Read here rather than first when the settings dialog lists the sounds, which would
        // then show no names without saying why.
        return FaultOf(kAccessDenied, strSoundNameFile);
    }
    return std::nullopt;
}

void CTimerSettings::InitSettings(bool bDefaults) {
    if (bDefaults) {
        m_nRepAlert = 0;
        m_strAlertName = LoadText(TextId::DefaultName);
        m_strSoundPath = QDir::currentPath() + LoadText(TextId::DefaultSound);
        m_strLastTimer = kDefaultDurationText;
        m_nAlertType = AlertSound;
        m_recent = {};
    }
    m_strSoundPathKey = LoadText(TextId::SoundPathKey);
    m_strRepAlertKey = LoadText(TextId::RepAlertKey);
    m_strLastTimerKey = LoadText(TextId::LastTimerKey);
    m_strAlertNameKey = LoadText(TextId::AlertNameKey);
    m_strAlertTypeKey = LoadText(TextId::AlertTypeKey);
}

bool CTimerSettings::ReadSettings() {
    // All keys from one read of the file: one open at start-up, and one state of the file.
    const std::optional<QStringList> lines = ReadTextLines(QString::fromLatin1(kSettingsFile));
    if (!lines) {
        return false;
    }
    // Else its missing keys would give an empty name and sound path, and the close would save
    // them.
    if (std::all_of(lines->begin(), lines->end(),
                    [](const QString& strLine) { return strLine.trimmed().isEmpty(); })) {
        InitSettings(true);
        return true;
    }
    const QString strSection = LoadText(TextId::SettingsSection);
    QList<ProfileQuery> queries = {{strSection, m_strSoundPathKey, {}, kPathSize},
                                   {strSection, m_strAlertNameKey, {}, kNameSize},
                                   {strSection, m_strLastTimerKey, {}, kDurationSize},
                                   {strSection, m_strRepAlertKey, {}, kFlagSize},
                                   {strSection, m_strAlertTypeKey, {}, kFlagSize}};
    for (int n = 0; n < CRecentCountdowns::kMaxCount; ++n) {
        queries.append({RecentSection(), RecentKey(n), {}, kRecentSize});
    }
    const QStringList values = ProfileStringsIn(queries, *lines);
    m_strSoundPath = values[0];
    // A name the entry dialog would refuse for its characters, from an older version or a hand
    // edit, would break or reorder the ring's line, the popup, the notice and the status; the
    // default name takes its place, and the next save writes that.
    m_strAlertName = HoldsRefusedCharacters(values[1]) ? LoadText(TextId::DefaultName) : values[1];
    m_strLastTimer = values[2];
    m_nRepAlert = StringToLong(values[3]);
    m_nAlertType = StringToLong(values[4]);
    m_recent.SetStoredValues(values.mid(5));
    return true;
}

bool CTimerSettings::WriteSettings(QString* pstrWhy) const {
    // One replacement for all keys: a close cut short leaves the old file or the new one, never
    // a file of both.
    const QString strSection = LoadText(TextId::SettingsSection);
    QList<ProfileEntry> entries = {{strSection, m_strSoundPathKey, m_strSoundPath},
                                   {strSection, m_strAlertNameKey, m_strAlertName},
                                   {strSection, m_strLastTimerKey, m_strLastTimer},
                                   {strSection, m_strRepAlertKey, QString::number(m_nRepAlert)},
                                   {strSection, m_strAlertTypeKey, QString::number(m_nAlertType)}};
    // The section is written afresh, so that no entry of an older, longer list or of a hand
    // edit outlives the list; a file that never had any gets none.
    entries.append({RecentSection(), {}, {}, true});
    const QStringList recent = m_recent.StoredValues();
    for (int n = 0; n < recent.size(); ++n) {
        entries.append({RecentSection(), RecentKey(n), recent[n]});
    }
    return WriteProfileStrings(entries, QString::fromLatin1(kSettingsFile), pstrWhy);
}

void CTimerSettings::WriteSoundNameFile() const {
    const QString strEnglishToChinese = LoadText(TextId::EnglishToChinese);
    const QString strChineseToEnglish = LoadText(TextId::ChineseToEnglish);
    QList<ProfileEntry> entries;
    for (unsigned n = 0; n < kSoundCount; ++n) {
        entries.append({strEnglishToChinese, LoadText(TextId::FirstEnglishSoundName + n),
                        LoadText(TextId::FirstChineseSoundName + n)});
    }
    for (unsigned n = 0; n < kSoundCount; ++n) {
        entries.append({strChineseToEnglish, LoadText(TextId::FirstChineseSoundName + n),
                        LoadText(TextId::FirstEnglishSoundName + n)});
    }
    // A file cut short would never be written again, as only a missing one is.
    WriteProfileStrings(entries, QString::fromLatin1(kSoundNameFile));
}
