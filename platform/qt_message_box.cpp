#include "platform/qt_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>

#include "platform/placed_message_box.h"
#include "platform/window_system.h"

int CQtMessageBox::Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
                        unsigned nStyle) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return 0;
    }
    const bool bYesNo = (nStyle & 0x0F) == MB_YESNO;
    // The box blocks no window: an alert can be seen and stopped while it is open. Asked for
    // inside a dialog that does block the others, it stands on that dialog, which would block
    // it too otherwise.
    QWidget* pParent = pOwner != nullptr ? pOwner : QApplication::activeModalWidget();
    // Centred on the screen, a box without an owner would stand over the main window there, so
    // it goes beside it; so does one standing on the main window itself.
    const bool bPlaceClear =
        pOwner == nullptr && (pParent == nullptr || pParent == m_pKeepClear.data());
    CPlacedMessageBox box(pParent, [this, bPlaceClear](QWidget& shown) {
        if (bPlaceClear) {
            PlaceClear(shown);
        }
    });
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

    m_arrOpen.append(&box);
    RunWithoutBlocking(box);
    m_arrOpen.removeAll(&box);
    m_strShownCopy.clear();
    switch (box.standardButton(box.clickedButton())) {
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

void CQtMessageBox::CloseAll() {
    // Each loop ends once the ones inside it have: the boxes only learn here that they are done.
    for (const QPointer<QDialog>& pBox : std::as_const(m_arrOpen)) {
        if (pBox != nullptr) {
            pBox->done(QDialog::Rejected);
        }
    }
}

void CQtMessageBox::CopyShownMessage() const {
    QGuiApplication::clipboard()->setText(m_strShownCopy);
}

void CQtMessageBox::KeepClear(QWidget* pWindow, QWidget* pControl) {
    m_pKeepClear = pWindow;
    m_pKeepInReach = pControl;
}

void CQtMessageBox::PlaceClear(QWidget& box) const {
    if (m_pKeepClear == nullptr || !m_pKeepClear->isVisible()) {
        return;
    }
    const QRect rcWindow = m_pKeepClear->frameGeometry();
    const QRect rcClient = m_pKeepClear->geometry();
    // Not framed yet, the box is taken to get the frame the window has from the same window
    // manager.
    const QMargins frame(rcClient.left() - rcWindow.left(), rcClient.top() - rcWindow.top(),
                         rcWindow.right() - rcClient.right(),
                         rcWindow.bottom() - rcClient.bottom());
    QRect rcControl;
    if (m_pKeepInReach != nullptr && m_pKeepInReach->isVisible()) {
        rcControl = QRect(m_pKeepInReach->mapToGlobal(QPoint(0, 0)), m_pKeepInReach->size());
    }
    const QPoint ptFrame = PlaceClearOf(rcWindow, rcControl, box.size().grownBy(frame),
                                        rcWindow.top(), PrimaryAvailableRect());
    // Placed by its contents: a frame position given before the frame is known would be taken
    // for the contents'.
    box.setGeometry(QRect(ptFrame + QPoint(frame.left(), frame.top()), box.size()));
}
