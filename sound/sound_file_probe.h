#pragma once

#include <QString>
#include <chrono>

// How long a sound file may take to open and give its first bytes before it counts as one that
// never will, as on a network share that has stopped answering.
inline constexpr std::chrono::milliseconds kSoundFileBound{2000};

// Whether strPath, links followed, is a regular file that opens for reading and gives its first
// bytes within nBound. A named pipe or a device is refused at once: read as a sound, one waits
// for a writer that may never come and the other never ends. The file is looked at on a thread
// of its own that is left to finish by itself once the bound has passed, so the caller waits at
// most nBound, however long the file system takes.
bool IsSoundFileReadable(const QString& strPath,
                         std::chrono::milliseconds nBound = kSoundFileBound);
