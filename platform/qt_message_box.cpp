#include "platform/qt_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>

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

    const QString strRule = QStringLiteral("---------------------------\n");
    QString strButtons;
    for (QAbstractButton* pButton : box.buttons()) {
        strButtons += pButton->text().remove('&') + QStringLiteral("   ");
    }
    m_strShownCopy = strRule + strCaption + '\n' + strRule + strText + '\n' + strRule +
                     strButtons.trimmed() + '\n' + strRule;
    auto* pCopy = new QShortcut(QKeySequence::Copy, &box);
    connect(pCopy, &QShortcut::activated, this, &CQtMessageBox::CopyShownMessage);

    const int nButton = box.exec();
    m_strShownCopy.clear();
    switch (nButton) {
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

void CQtMessageBox::CopyShownMessage() const {
    QGuiApplication::clipboard()->setText(m_strShownCopy);
}
