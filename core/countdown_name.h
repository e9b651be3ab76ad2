#pragma once

#include <QString>

// What is wrong with a countdown's name, already trimmed, in the active language: the message
// id to show, or 0 when the name may be used.
unsigned CountdownNameFault(const QString& strName);
