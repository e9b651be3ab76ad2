#include "ui/clipboard_copy.h"

#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/qt_clipboard.h"
#include "ui/message.h"
#include "text/text_ids.h"
#include "text/texts.h"

void CopyToClipboard(IMessageBox& messageBox, IClipboard& clipboard, const QString& strText) {
    // Asked before anything is replaced, so that a failure costs the user nothing.
    if (!clipboard.IsAvailable()) {
        ShowPlainError(messageBox, TextId::MsgCopyFailed);
        return;
    }
    // The text ends where a C string would, as the clipboard's text format does.
    const QString strCopy = strText.left(strText.indexOf(QChar(u'\0')));
    clipboard.SetText(strCopy);
    if (clipboard.Text() != strCopy) {
        ShowPlainError(messageBox, TextId::MsgCopyFailed);
        return;
    }
    ShowMessage(messageBox, TextId::MsgCopied, TextId::CaptionCopied, MB_OK);
}

void CopyToClipboard(IMessageBox& messageBox, const QString& strText) {
    CQtClipboard clipboard;
    CopyToClipboard(messageBox, clipboard, strText);
}
