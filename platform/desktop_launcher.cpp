/*
 * Holds the launcher interface's only out-of-line member, its virtual destructor.
 */
#include "platform/desktop_launcher.h"

IDesktopLauncher::~IDesktopLauncher() = default;
