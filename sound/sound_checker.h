#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "sound/sound_check.h"

class QObject;

// Runs the check of a sound on a thread of its own for a window, which hears of each result
// through fnChecked on pContext's thread. Only the latest file asked about counts: the result
// of an earlier one still being checked is dropped.
class CSoundChecker final {
  public:
    CSoundChecker(QObject* pContext, SoundCheckFunction fnCheck,
                  std::function<void(SoundCheck, const QString&)> fnChecked);
    // Never waits: a check still running finishes by itself, and nobody hears of it.
    ~CSoundChecker();
    CSoundChecker(const CSoundChecker&) = delete;
    CSoundChecker& operator=(const CSoundChecker&) = delete;

    // Returns at once; a result of an earlier Start not yet delivered is dropped.
    void Start(const QString& strPath);

  private:
    struct SShared;
    std::shared_ptr<SShared> m_pShared;
};
