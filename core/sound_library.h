#pragma once

#include <QString>
#include <vector>

constexpr int kSoundCount = 6;

// The table of the sounds' English and Chinese names, in the current directory. The main window
// writes it once; the sound list reads it.
inline constexpr char kSoundNameFile[] = "./en2cn.ini";

// The sound folder's state at start-up: 0 usable, 1 missing, 2 not exactly six sounds,
// 3 access denied, 4 invalid path.
int CheckSoundFolder();
// The message, under the error caption, that tells the user of that state; 0 for a usable folder.
unsigned SoundFolderMessage(int nState);

// The sound folder under the current directory.
QString SoundFolder();

// The six sounds in case-insensitive name order: their display names for the active language
// and their full paths, entry for entry. False, with both lists empty, unless there are exactly
// six.
bool ListSounds(std::vector<QString>& arrNames, std::vector<QString>& arrPaths);

// The path of the first sound whose display name is exactly strName; empty when none is.
QString SoundPathForName(const std::vector<QString>& arrNames, const std::vector<QString>& arrPaths,
                         const QString& strName);

// The sound to play for the stored path strStored: that file while it is there; otherwise a file
// of the same name in the sound folder, as after the program's folder was moved or copied; then
// the default sound. strStored itself when none of them is there, or when it names a file that
// is no regular file (a pipe, a device), so that a failure names the sound the user chose.
QString ResolveSoundPath(const QString& strStored);

// The list line of the sound stored as strPath, compared exactly; 0 when it is not listed.
int SoundLineForPath(const std::vector<QString>& arrPaths, const QString& strPath);
