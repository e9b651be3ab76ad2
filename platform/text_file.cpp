#include "platform/text_file.h"

#include <QFile>
#include <QSaveFile>

std::optional<QStringList> ReadTextLines(const QString& strFile) {
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QString strText = QString::fromUtf8(file.readAll());
    if (strText.startsWith(QChar(0xFEFF))) {
        strText.remove(0, 1);
    }
    strText.remove('\r');
    QStringList lines = strText.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool WriteTextLines(const QString& strFile, const QStringList& lines) {
    QSaveFile file(strFile);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write((lines.join('\n') + '\n').toUtf8());
    return file.commit();
}
