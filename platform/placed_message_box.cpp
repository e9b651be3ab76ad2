#include "platform/placed_message_box.h"

#include <QShowEvent>
#include <utility>

CPlacedMessageBox::CPlacedMessageBox(QWidget* pParent, Placer fnPlace)
    : QMessageBox(pParent), m_fnPlace(std::move(fnPlace)) {}

void CPlacedMessageBox::showEvent(QShowEvent* pEvent) {
    // The box fixes its size and the dialog centres it here, before it is mapped.
    QMessageBox::showEvent(pEvent);
    if (!pEvent->spontaneous() && m_fnPlace) {
        m_fnPlace(*this);
    }
}
