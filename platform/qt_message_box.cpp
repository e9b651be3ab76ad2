#include "platform/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>

int CQtMessageBox::Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
                        unsigned nStyle) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return 0;
    }
    const bool bYesNo = (nStyle & 0x0F) == MB_YESNO;
    QMessageBox box(pOwner);
    box.setWindowTitle(strCaption);
    box.setText(strText);
    box.setIcon((nStyle & MB_ICONINFORMATION) != 0 ? QMessageBox::Information
                                                   : QMessageBox::NoIcon);
    if (bYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return bYesNo ? IDNO : IDOK;
    }
}
