#include "dialogs/side_dialog.h"

#include <QEvent>
#include <QPushButton>
#include <QShowEvent>

#include "ui/dialog_placement.h"
#include "ui/resources.h"

namespace {
constexpr unsigned kIconOK = 139;
constexpr unsigned kIconOKHover = 159;
const QSize kIconSize(32, 32);
}  // namespace

CSideDialog::CSideDialog(QWidget* pParent)
    : QDialog(pParent), m_hIconOK(LoadIcon(kIconOK)), m_hIconOKHover(LoadIcon(kIconOKHover)) {}

void CSideDialog::CheckControls(std::initializer_list<int> ids) {
    m_bBuilt = true;
    for (int nId : ids) {
        if (findChild<QWidget*>(QString::number(nId), Qt::FindDirectChildrenOnly) == nullptr) {
            m_bBuilt = false;
        }
    }
}

void CSideDialog::SetOKButton(QPushButton* pButton) {
    m_btnOK = pButton;
    m_btnOK->setIconSize(kIconSize);
    m_btnOK->setIcon(m_hIconOK);
    m_btnOK->setAttribute(Qt::WA_Hover);
    m_btnOK->installEventFilter(this);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void CSideDialog::CentreNow() {
    m_frameReckoned = CentreOnScreen(this, OuterSize());
}

void CSideDialog::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    if (m_btnOK != nullptr) {
        m_btnOK->setIcon(m_hIconOK);
    }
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

bool CSideDialog::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_btnOK) {
        if (pEvent->type() == QEvent::Enter) {
            m_btnOK->setIcon(m_hIconOKHover);
        } else if (pEvent->type() == QEvent::Leave) {
            m_btnOK->setIcon(m_hIconOK);
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
