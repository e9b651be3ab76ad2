#pragma once

#include <QString>

class QWidget;

// Gives the control a font derived from its current one: pixel height |nHeight|, the face,
// bold when bBold is non-zero (else the weight it had), and italic or not.
void SetControlFont(QWidget* pControl, int nHeight, const QString& strFace, int bBold,
                    bool bItalic);
