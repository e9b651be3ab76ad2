#include "core/alert_sound_view.h"

IAlertSoundView::~IAlertSoundView() = default;
