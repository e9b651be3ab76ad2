#include "platform/fonts.h"

#include <QFont>
#include <QStringList>

void MapWindowsFontFaces() {
    const QStringList installed = {QStringLiteral("WenQuanYi Micro Hei"),
                                   QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("Noto Sans CJK")};
    for (const char* face : {"宋体", "黑体", "幼圆", "MS Shell Dlg", "MS Shell Dlg 2"}) {
        QFont::insertSubstitutions(QString::fromUtf8(face), installed);
    }
}
