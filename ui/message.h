#pragma once

class IMessageBox;
class QString;

// Ownerless message box from a text id, a caption id and a style; returns the answer
// (IDOK, IDYES, IDNO, or 0 when the box could not be shown).
int ShowMessage(IMessageBox& messageBox, unsigned nTextId, unsigned nCaptionId, unsigned nStyle);

// The error messages that are shown without an icon: text nTextId under the error caption,
// OK only, no owner.
void ShowPlainError(IMessageBox& messageBox, unsigned nTextId);

// The same two, about a file that cannot be used: the file's full path follows the text on a
// line of its own, so that the user learns which file to mend or delete in either language.
int ShowFileMessage(IMessageBox& messageBox, unsigned nTextId, unsigned nCaptionId, unsigned nStyle,
                    const QString& strFile);
void ShowPlainFileError(IMessageBox& messageBox, unsigned nTextId, const QString& strFile);
