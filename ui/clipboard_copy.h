#pragma once

#include <QString>

class IClipboard;
class IMessageBox;

// Puts the text, up to its first null character, on the clipboard and tells the user so with
// message 57 under caption 58. A clipboard that cannot be had is message 59, and its contents
// stay as they were. The copy is read back before success is claimed: a clipboard that did not
// take the text is message 59 as well.
void CopyToClipboard(IMessageBox& messageBox, IClipboard& clipboard, const QString& strText);

// The same on the application's own clipboard.
void CopyToClipboard(IMessageBox& messageBox, const QString& strText);
