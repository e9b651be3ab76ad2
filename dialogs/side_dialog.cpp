#include "dialogs/side_dialog.h"

#include <QEvent>
#include <QShowEvent>

#include "ui/dialog_placement.h"
#include "ui/picture_button.h"

namespace {
constexpr unsigned kIconOK = 139;
constexpr unsigned kIconOKHover = 159;
const QSize kIconSize(32, 32);
}  // namespace

CSideDialog::CSideDialog(QWidget* pParent) : QDialog(pParent) {}

void CSideDialog::SetOKButton(CPictureButton* pButton) {
    m_btnOK = pButton;
    m_btnOK->setIconSize(kIconSize);
    m_btnOK->SetFaces(LoadFaces(kIconOK, kIconOKHover));
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void CSideDialog::CentreNow() {
    m_frameReckoned = CentreOnScreen(this, OuterSize());
}

void CSideDialog::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    OnShowWindow();
}

void CSideDialog::moveEvent(QMoveEvent* pEvent) {
    QDialog::moveEvent(pEvent);
    KeepCentred();
}

void CSideDialog::changeEvent(QEvent* pEvent) {
    QDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange) {
        KeepCentred();
    }
}

void CSideDialog::KeepCentred() {
    // The window manager frames the window only after it is shown, and the outer size and the
    // centre count the frame in: place it again once, when the frame is known.
    if (isVisible() && FrameSize(this) != m_frameReckoned) {
        CentreNow();
    }
}
