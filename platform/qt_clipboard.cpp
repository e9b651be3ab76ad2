#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool CQtClipboard::IsAvailable() {
    // Without a GUI application there is no clipboard to talk to.
    return QGuiApplication::clipboard() != nullptr;
}

void CQtClipboard::SetText(const QString& strText) {
    if (QClipboard* pClipboard = QGuiApplication::clipboard()) {
        pClipboard->setText(strText, QClipboard::Clipboard);
    }
}

QString CQtClipboard::Text() {
    const QClipboard* pClipboard = QGuiApplication::clipboard();
    return pClipboard != nullptr ? pClipboard->text(QClipboard::Clipboard) : QString();
}
