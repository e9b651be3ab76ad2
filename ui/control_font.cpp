#include "ui/control_font.h"

#include <QFont>
#include <QWidget>
#include <cstdlib>

void SetControlFont(QWidget* pControl, int nHeight, const QString& strFace, int bBold,
                    bool bItalic) {
    QFont font = pControl->font();
    if (nHeight != 0) {
        font.setPixelSize(std::abs(nHeight));
    }
    font.setFamily(strFace.left(31));
    if (bBold != 0) {
        font.setWeight(QFont::Bold);
    }
    font.setItalic(bItalic);
    pControl->setFont(font);
}
