#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "sound/sound_check.h"

class CServerQuery;
class CStepThread;

// One check of one sound, run through its steps from the event loop of the thread that makes
// it: the steps that block by design on a step thread, the sound server's answers through a
// client process that nothing waits for.
class CSoundCheckRun final : public QObject {
  public:
    // Begins at once and returns. fnDone hears the result once, from the event loop, and may not
    // destroy the run. rThread outlives the run.
    CSoundCheckRun(CStepThread& rThread, SoundCheckSteps steps, QString strPath,
                   std::function<void(SoundCheck)> fnDone);
    // Tells nothing any more: a server query still running is killed, a step still running
    // ends by itself, heard by nobody, and one not yet begun never begins.
    ~CSoundCheckRun() override;
    CSoundCheckRun(const CSoundCheckRun&) = delete;
    CSoundCheckRun& operator=(const CSoundCheckRun&) = delete;

  private:
    struct SLink;

    template <typename Result>
    void OffThread(std::function<Result(const QString&)> fnStep,
                   void (CSoundCheckRun::*pfnNext)(Result));
    void OnOpened(bool bCanOpen);
    void OnPrerolled(SoundPreroll preroll);
    void Finish(SoundCheck result);

    CStepThread& m_rThread;
    const SoundCheckSteps m_steps;
    const QString m_strPath;
    std::function<void(SoundCheck)> m_fnDone;
    // What the steps' threads post their results through; cut when the run goes.
    std::shared_ptr<SLink> m_pLink;
    std::unique_ptr<CServerQuery> m_pQuery;
};
