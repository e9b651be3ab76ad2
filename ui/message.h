#pragma once

class IMessageBox;

// Ownerless message box from a text id, a caption id and a style; returns the answer
// (IDOK, IDYES, IDNO, or 0 when the box could not be shown).
int ShowMessage(IMessageBox& messageBox, unsigned nTextId, unsigned nCaptionId, unsigned nStyle);

// The error messages that are shown without an icon: text nTextId under the error caption,
// OK only, no owner.
void ShowPlainError(IMessageBox& messageBox, unsigned nTextId);
