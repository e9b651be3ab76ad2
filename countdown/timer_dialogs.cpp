/*
 * Gives the dialog interface's virtual destructor its one out-of-line definition.
 */
#include "countdown/timer_dialogs.h"

ITimerDialogs::~ITimerDialogs() = default;
