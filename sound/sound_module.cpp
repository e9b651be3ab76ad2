#include "sound/sound_module.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

CSoundModule::CSoundModule(QString strFile) : m_strFile(std::move(strFile)) {}

CSoundModule::~CSoundModule() {
    // Only this object's hold is given up; the module itself stays mapped.
    if (m_hModule != nullptr) {
        ::dlclose(m_hModule);
    }
}

bool CSoundModule::Load() {
    if (m_pBackend != nullptr) {
        return true;
    }
    if (!QFileInfo(m_strFile).isFile()) {
        m_strError = QStringLiteral("%1: no such file").arg(m_strFile);
        return false;
    }
    if (m_hModule == nullptr) {
        // Every symbol bound now: a module that cannot work fails here, not in the middle of an
        // alert. Never unloaded, as GStreamer cannot be started again once it has gone.
        m_hModule = ::dlopen(QFile::encodeName(m_strFile).constData(),
                             RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (m_hModule == nullptr) {
            const char* pszWhy = ::dlerror();
            m_strError = QString::fromLocal8Bit(pszWhy != nullptr ? pszWhy : "cannot be loaded");
            return false;
        }
    }
    const auto pfnEntry =
        reinterpret_cast<SoundBackendEntry>(::dlsym(m_hModule, kSoundBackendEntry));
    const SoundBackend* pBackend = pfnEntry != nullptr ? pfnEntry() : nullptr;
    if (pBackend == nullptr || pBackend->nVersion != kSoundBackendVersion ||
        pBackend->nSize != sizeof(SoundBackend) || pBackend->pfnMakePlayer == nullptr ||
        pBackend->pfnPrerollSound == nullptr) {
        m_strError = QStringLiteral("%1: not a sound module of this program").arg(m_strFile);
        return false;
    }
    m_pBackend = pBackend;
    return true;
}

QString SoundModuleFileFor(const QString& strProgramDir) {
    const QString strName = QString::fromLatin1(kSoundModuleFileName);
    const QString arrPlaces[] = {strProgramDir + '/' + strName,
                                 strProgramDir + QStringLiteral("/modules/") + strName};
    for (const QString& strFile : arrPlaces) {
        if (QFileInfo(strFile).isFile()) {
            return QDir::cleanPath(strFile);
        }
    }
    return QDir::cleanPath(arrPlaces[0]);
}

QString SoundModuleFile() {
    // The kernel's link names the program file however it was started, and is safe on any
    // thread, as the application object's own answer is not.
    return SoundModuleFileFor(
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath());
}
