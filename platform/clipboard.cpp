/*
 * Keeps the clipboard interface's virtual destructor defined in one place.
 */
#include "platform/clipboard.h"

IClipboard::~IClipboard() = default;
