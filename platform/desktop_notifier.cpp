#include "platform/desktop_notifier.h"

IDesktopNotifier::~IDesktopNotifier() = default;
