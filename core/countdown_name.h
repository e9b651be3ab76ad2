#pragma once

#include <QString>

// What is wrong with a countdown's name, already trimmed, in the active language: the message
// id to show, or 0 when the name may be used.
unsigned CountdownNameFault(const QString& strName);

// A character that is not drawn but steers the layout of the text it is in: one that breaks
// the line a name is shown on (a C0 or C1 control, DEL, the line and paragraph separators) or
// reorders the text around it (the direction marks, embeddings, overrides and isolates). A
// surrogate is judged with its neighbours, by the functions below.
bool IsLayoutControl(char32_t c);

// Whether a name holds a character no name may hold: one of those above, half of a surrogate
// pair, or U+FFFD, which stands for bytes that were not text when the name was read.
bool HoldsRefusedCharacters(const QString& strName);

// The name with each layout control and each lone surrogate as U+FFFD, so that it stays on its
// line and in its order wherever it is shown, whatever it holds.
QString NameOnOneLine(const QString& strName);
