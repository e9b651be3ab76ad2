#include "ui/message.h"

#include <QDir>
#include <QFileInfo>

#include "platform/message_box.h"
#include "text/text_ids.h"
#include "text/texts.h"

int ShowMessage(IMessageBox& messageBox, unsigned nTextId, unsigned nCaptionId, unsigned nStyle) {
    const QString strCaption = LoadText(nCaptionId);
    const QString strText = LoadText(nTextId);
    return messageBox.Show(nullptr, strText, strCaption, nStyle);
}

void ShowPlainError(IMessageBox& messageBox, unsigned nTextId) {
    messageBox.Show(nullptr, LoadText(nTextId), LoadText(TextId::CaptionError), MB_OK);
}

namespace {

QString WithFile(const QString& strText, const QString& strFile) {
    return strText + QLatin1Char('\n') +
           QDir::toNativeSeparators(QFileInfo(strFile).absoluteFilePath());
}

}  // namespace

int ShowFileMessage(IMessageBox& messageBox, unsigned nTextId, unsigned nCaptionId, unsigned nStyle,
                    const QString& strFile) {
    return messageBox.Show(nullptr, WithFile(LoadText(nTextId), strFile), LoadText(nCaptionId),
                           nStyle);
}

void ShowPlainFileError(IMessageBox& messageBox, unsigned nTextId, const QString& strFile) {
    ShowFileMessage(messageBox, nTextId, TextId::CaptionError, MB_OK, strFile);
}
