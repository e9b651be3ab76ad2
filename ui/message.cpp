#include "ui/message.h"

#include "platform/message_box.h"
#include "ui/text_ids.h"
#include "ui/texts.h"

int ShowMessage(IMessageBox& messageBox, unsigned nTextId, unsigned nCaptionId, unsigned nStyle) {
    const QString strCaption = LoadText(nCaptionId);
    const QString strText = LoadText(nTextId);
    return messageBox.Show(nullptr, strText, strCaption, nStyle);
}

void ShowPlainError(IMessageBox& messageBox, unsigned nTextId) {
    messageBox.Show(nullptr, LoadText(nTextId), LoadText(TextId::CaptionError), MB_OK);
}
