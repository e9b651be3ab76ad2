#include "sound/sound_checker.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

#include "sound/sound_check_run.h"

CSoundChecker::CSoundChecker(QObject* pContext, SoundCheckSteps steps,
                             std::function<void(SoundCheck, const QString&)> fnChecked)
    : m_pContext(pContext),
      m_steps(std::move(steps)),
      m_fnChecked(std::move(fnChecked)),
      m_pAlive(std::make_shared<const CSoundChecker*>(this)) {}

CSoundChecker::~CSoundChecker() = default;

void CSoundChecker::Start(const QString& strPath) {
    const unsigned nStart = ++m_nStarted;
    // The earlier run goes first, and its server query with it.
    m_pRun.reset();
    m_pRun = std::make_unique<CSoundCheckRun>(
        m_thread, m_steps, strPath,
        [this, strPath, nStart](SoundCheck result) { OnChecked(result, strPath, nStart); });
}

void CSoundChecker::OnChecked(SoundCheck result, const QString& strPath, unsigned nStart) {
    // Told from an event of the owner's own, where the owner may start again or let the checker
    // go, as it cannot from inside the run.
    QMetaObject::invokeMethod(
        m_pContext,
        [pAlive = std::weak_ptr<const CSoundChecker*>(m_pAlive), result, strPath, nStart] {
            const std::shared_ptr<const CSoundChecker*> pChecker = pAlive.lock();
            if (!pChecker) {
                return;
            }
            const CSoundChecker& checker = **pChecker;
            if (nStart == checker.m_nStarted) {
                checker.m_fnChecked(result, strPath);
            }
        },
        Qt::QueuedConnection);
}
