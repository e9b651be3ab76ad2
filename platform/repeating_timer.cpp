/*
 * Defines the virtual destructor out of line, giving the interface's vtable a single home.
 */
#include "platform/repeating_timer.h"

IRepeatingTimer::~IRepeatingTimer() = default;
