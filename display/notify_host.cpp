#include "display/notify_host.h"

INotifyHost::~INotifyHost() = default;
