#include "sound/sound_check_run.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <algorithm>
#include <mutex>
#include <utility>

#include "sound/server_query.h"
#include "sound/step_thread.h"

namespace {

bool SaysMuted(const QByteArray& output) {
    const QList<QByteArray> arrLines = output.split('\n');
    return std::any_of(arrLines.begin(), arrLines.end(),
                       [](const QByteArray& line) { return line.trimmed() == "Mute: yes"; });
}

}  // namespace

// The run as its steps' threads see it: there while pRun is, which they may outlive.
struct CSoundCheckRun::SLink {
    explicit SLink(CSoundCheckRun* pOwner) : pRun(pOwner) {}

    std::mutex mutex;
    CSoundCheckRun* pRun;
};

CSoundCheckRun::CSoundCheckRun(CStepThread& rThread, SoundCheckSteps steps, QString strPath,
                               std::function<void(SoundCheck)> fnDone)
    : m_rThread(rThread),
      m_steps(std::move(steps)),
      m_strPath(std::move(strPath)),
      m_fnDone(std::move(fnDone)),
      m_pLink(std::make_shared<SLink>(this)) {
    if (m_steps.fnCanOpen) {
        OffThread(m_steps.fnCanOpen, &CSoundCheckRun::OnOpened);
    } else {
        OnOpened(true);
    }
}

CSoundCheckRun::~CSoundCheckRun() {
    std::lock_guard lock(m_pLink->mutex);
    m_pLink->pRun = nullptr;
}

template <typename Result>
void CSoundCheckRun::OffThread(std::function<Result(const QString&)> fnStep,
                               void (CSoundCheckRun::*pfnNext)(Result)) {
    m_rThread.Post([pLink = m_pLink, fnStep = std::move(fnStep), strPath = m_strPath, pfnNext] {
        {
            // A run given up already wants nothing more of it.
            std::lock_guard lock(pLink->mutex);
            if (pLink->pRun == nullptr) {
                return;
            }
        }
        Result result = fnStep(strPath);
        // Posted only while the run is there; what it has not taken when it goes goes with it.
        std::lock_guard lock(pLink->mutex);
        if (pLink->pRun != nullptr) {
            QMetaObject::invokeMethod(
                pLink->pRun,
                [pRun = pLink->pRun, pfnNext, result = std::move(result)] {
                    (pRun->*pfnNext)(result);
                },
                Qt::QueuedConnection);
        }
    });
}

void CSoundCheckRun::OnOpened(bool bCanOpen) {
    if (!bCanOpen) {
        Finish(SoundCheck::FileUnplayable);
        return;
    }
    // Without a client to ask, the server is taken to answer, as the media library will find
    // out for itself.
    if (!m_steps.bAskServer || !CServerQuery::IsClientInstalled()) {
        OffThread(m_steps.fnPreroll, &CSoundCheckRun::OnPrerolled);
        return;
    }
    m_pQuery = std::make_unique<CServerQuery>(
        QStringList{QStringLiteral("info")}, m_steps.nServerAnswer,
        [this](CServerQuery::Answer answer, const QByteArray&) {
            if (answer == CServerQuery::Answer::None) {
                Finish(SoundCheck::NoOutput);
                return;
            }
            OffThread(m_steps.fnPreroll, &CSoundCheckRun::OnPrerolled);
        });
}

void CSoundCheckRun::OnPrerolled(SoundPreroll preroll) {
    if (preroll.check != SoundCheck::Playable || preroll.strServerSink.isEmpty() ||
        !m_steps.bAskServer) {
        Finish(preroll.check);
        return;
    }
    m_pQuery = std::make_unique<CServerQuery>(
        QStringList{QStringLiteral("get-sink-mute"), preroll.strServerSink}, m_steps.nServerAnswer,
        [this](CServerQuery::Answer answer, const QByteArray& output) {
            // No answer is no proof of silence.
            Finish(answer == CServerQuery::Answer::Given && SaysMuted(output)
                       ? SoundCheck::Muted
                       : SoundCheck::Playable);
        });
}

void CSoundCheckRun::Finish(SoundCheck result) {
    m_fnDone(result);
}
