#pragma once

#include "core/countdown_engine.h"

// Gives the engine a stored countdown and alert, as a settings file would: the name "秒杀了",
// the sound /tmp/sound/Ding.mp3 and the rest as given.
inline void StoreCountdown(CCountdownEngine& engine, const char* duration,
                           int nAlertType = AlertSound, int nRepAlert = 0) {
    CTimerSettings settings = engine.Settings();
    settings.m_strAlertName = QStringLiteral("秒杀了");
    settings.m_strSoundPath = QStringLiteral("/tmp/sound/Ding.mp3");
    settings.m_strLastTimer = QString::fromLatin1(duration);
    settings.m_nAlertType = nAlertType;
    settings.m_nRepAlert = nRepAlert;
    engine.SetSettings(settings);
}
