#include "platform/message_box.h"

IMessageBox::~IMessageBox() = default;
