#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sound/sound_check.h"

class QObject;

// Runs CheckSoundWillPlay on a thread of its own for a window, which hears of each result
// through WM_SOUND_CHECKED and takes it with TakeResult. Only the latest file asked about
// counts: the result of an earlier one still being checked is dropped.
class CSoundChecker final {
  public:
    CSoundChecker(QObject* pNotifyWnd, SoundCheckFunction fnCheck);
    // Waits for a check still running; each of its waits is bounded.
    ~CSoundChecker();
    CSoundChecker(const CSoundChecker&) = delete;
    CSoundChecker& operator=(const CSoundChecker&) = delete;

    // Returns at once; a result of an earlier Start not yet taken is dropped.
    void Start(const QString& strPath);
    // Never waits; false when no result is ready.
    bool TakeResult(SoundCheck& result, QString& strPath);

  private:
    void Run();

    QObject* m_hNotifyWnd = nullptr;
    SoundCheckFunction m_fnCheck;

    std::mutex m_mutex;
    std::condition_variable m_cvStart;
    unsigned m_nStarted = 0;  // counts the Starts; a check answers for the one it was begun for
    unsigned m_nChecked = 0;  // the Start the thread has taken up last
    QString m_strPending;
    bool m_bReady = false;
    SoundCheck m_result = SoundCheck::Playable;
    QString m_strResultPath;
    bool m_bQuit = false;

    // Last, so that everything it touches exists before it starts.
    std::thread m_worker;
};
