/*
 * Anchors the clock interface's virtual destructor in one translation unit.
 */
#include "platform/boot_clock.h"

IBootClock::~IBootClock() = default;
