#include "sound/sound_file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Shared by the caller and the thread that looks, which may outlive the caller's wait.
struct Look {
    std::mutex mutex;
    std::condition_variable cvDone;
    bool bDone = false;
    bool bReadable = false;
};

bool IsRegular(const struct stat& info) {
    return S_ISREG(info.st_mode);
}

bool LookAt(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !IsRegular(info)) {
        return false;
    }
    // Opened as the player opens it, so that whatever holds the player's open holds this one,
    // for the bound to catch; the kind is asked again of what was opened, in case the file was
    // swapped since.
    const int nFile = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (nFile < 0) {
        return false;
    }
    char buffer[512];
    const bool bReadable =
        ::fstat(nFile, &info) == 0 && IsRegular(info) && ::read(nFile, buffer, sizeof buffer) >= 0;
    ::close(nFile);
    return bReadable;
}

}  // namespace

bool IsSoundFileReadable(const QString& strPath, std::chrono::milliseconds nBound) {
    if (strPath.isEmpty()) {
        return false;
    }
    auto pLook = std::make_shared<Look>();
    std::thread([pLook, path = QFile::encodeName(strPath)] {
        const bool bReadable = LookAt(path);
        std::lock_guard lock(pLook->mutex);
        pLook->bReadable = bReadable;
        pLook->bDone = true;
        pLook->cvDone.notify_all();
    }).detach();
    std::unique_lock lock(pLook->mutex);
    return pLook->cvDone.wait_for(lock, nBound, [&] { return pLook->bDone; }) && pLook->bReadable;
}
