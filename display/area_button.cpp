/*
 * Builds an unpainted button, pressed through accessibility rather than mouse or keyboard focus.
 */
#include "display/area_button.h"

CAreaButton::CAreaButton(const QString& strName, QWidget* pParent) : QAbstractButton(pParent) {
    setText(strName);
    setAccessibleName(strName);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// QAbstractButton declares this pure virtual, so the empty body is required.
void CAreaButton::paintEvent(QPaintEvent*) {}
