#pragma once

#include <QString>
#include <optional>

#include "core/alert_type.h"
#include "core/recent_countdowns.h"
#include "core/time_text.h"

// A file the program may not use, and the message that tells the user so, under the error
// caption with the file's path: 15 for one that may not be read, 16 for an invalid path.
struct FileFault {
    unsigned nMessageId = 0;
    QString strFile;
    bool operator==(const FileFault&) const = default;
};

// The settings file in the current directory.
inline constexpr char kSettingsFile[] = "./timer.ini";

// What the program remembers between runs besides the language: the last countdown and how it
// alerts, as plain values, with the reading and writing of the settings file and the one-time
// writing of the sound-name table. The key names come from the active resource module.
class CTimerSettings {
  public:
    // Values of no file yet, but the key names already: whatever is written has its keys.
    CTimerSettings() { InitSettings(false); }

    // Reads or creates both files: nothing when the window may go on, else the file that may
    // not be used. A file that is there but cannot be read as text (no regular file, far too
    // large, not valid in its encoding) counts as one this user may not read.
    std::optional<FileFault> LoadSettingsFiles();
    // With bDefaults, the values of a new settings file; in any case the key names.
    void InitSettings(bool bDefaults);
    // The values as the file holds them: a missing key reads empty or 0, never the default. A
    // file with nothing in it holds no more than a missing one, and gives the values of a new
    // file. False, with the values as they were, when the file cannot be read.
    bool ReadSettings();
    // False, with the file as it was and why in *pstrWhy, when it could not be written; the
    // program goes on with the values in memory either way.
    bool WriteSettings(QString* pstrWhy = nullptr) const;
    void WriteSoundNameFile() const;

    QString m_strAlertName;
    QString m_strLastTimer = kDefaultDurationText;
    QString m_strSoundPath;
    int m_nRepAlert = 0;
    int m_nAlertType = AlertSound;
    // In a section of their own, beside the one the keys below name, so that a file without
    // them reads as before and its other lines stay as they were.
    CRecentCountdowns m_recent;

    QString m_strRepAlertKey;
    QString m_strSoundPathKey;
    QString m_strLastTimerKey;
    QString m_strAlertNameKey;
    QString m_strAlertTypeKey;
};
