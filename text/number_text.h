#pragma once

#include <QString>

// The decimal value at the start of the text, read the way wcstol reads it with a 32-bit long:
// blanks first, an optional sign, then digits up to the first other character; no digits give
// 0, and a value beyond the 32-bit range gives the nearest end of it. Linux's long is wider, so
// the range is held here.
int StringToLong(const QString& strText);
