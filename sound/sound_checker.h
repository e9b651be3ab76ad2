#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "sound/sound_check.h"
#include "sound/step_thread.h"

class CSoundCheckRun;
class QObject;

// Checks sounds for a window, which hears of each result through fnChecked on pContext's
// thread, where the checker is made and used. Only the latest file asked about counts: the
// check of an earlier one still running is given up.
class CSoundChecker final {
  public:
    CSoundChecker(QObject* pContext, SoundCheckSteps steps,
                  std::function<void(SoundCheck, const QString&)> fnChecked);
    // Never waits: a server query still running is killed, a step still running ends by itself,
    // and nobody hears of either.
    ~CSoundChecker();
    CSoundChecker(const CSoundChecker&) = delete;
    CSoundChecker& operator=(const CSoundChecker&) = delete;

    // Returns at once; a result of an earlier Start not yet delivered is dropped.
    void Start(const QString& strPath);

  private:
    void OnChecked(SoundCheck result, const QString& strPath, unsigned nStart);

    QObject* const m_pContext;
    const SoundCheckSteps m_steps;
    const std::function<void(SoundCheck, const QString&)> m_fnChecked;
    // Started with the first check; a check given up leaves its steps not yet begun undone.
    CStepThread m_thread;
    unsigned m_nStarted = 0;  // counts the Starts; a result answers for the one it was begun for
    std::unique_ptr<CSoundCheckRun> m_pRun;
    // Gone with the checker, so that a result posted to the owner is dropped.
    std::shared_ptr<const CSoundChecker*> m_pAlive;
};
