#pragma once

#include <QString>

#include "sound/sound_backend.h"

// The sound module: the player and the check on GStreamer, in a library of their own, so that
// the program starts without GStreamer and maps it only once a sound is wanted. Each user holds
// the module open for itself; the system loads it once for the process and keeps it for good,
// as GStreamer cannot be started a second time once it has gone.
class CSoundModule final {
  public:
    // Nothing is loaded yet.
    explicit CSoundModule(QString strFile);
    ~CSoundModule();
    CSoundModule(const CSoundModule&) = delete;
    CSoundModule& operator=(const CSoundModule&) = delete;

    // Loads the module unless this object has it already; false when the file is missing,
    // cannot be loaded or belongs to another build, with the reason in ErrorText. The first
    // load in the process maps GStreamer and its libraries: keep it off the GUI thread.
    bool Load();
    // Null until Load has succeeded.
    const SoundBackend* Backend() const { return m_pBackend; }
    const QString& ErrorText() const { return m_strError; }
    const QString& FileName() const { return m_strFile; }

  private:
    QString m_strFile;
    void* m_hModule = nullptr;
    const SoundBackend* m_pBackend = nullptr;
    QString m_strError;
};

// The sound module of a program in strProgramDir: beside the program file, or, for an
// installed program, in the modules folder beside it (a shared object directly under lib/ would
// have the package run ldconfig for a library nobody links); the first place when the module is
// in neither, so that a failure names it.
QString SoundModuleFileFor(const QString& strProgramDir);

// The running program's sound module. Its folder is found from the program file itself, never
// from the current directory, so that a folder the user merely works in cannot slip code into
// the program.
QString SoundModuleFile();
