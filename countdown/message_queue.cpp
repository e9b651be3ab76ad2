#include "countdown/message_queue.h"

#include "platform/message_box.h"
#include "text/texts.h"

CMessageQueue::CMessageQueue(IMessageBox& messageBox, QObject* pParent)
    : QObject(pParent), m_rMessageBox(messageBox) {}

void CMessageQueue::Post(unsigned nTextId, unsigned nCaptionId, const QString& strFile) {
    m_arrMessages.push_back(CQueuedMessage{nTextId, nCaptionId, strFile});
    if (!m_bShowing && m_arrMessages.size() == 1) {
        QMetaObject::invokeMethod(this, &CMessageQueue::ShowAll, Qt::QueuedConnection);
    }
}

void CMessageQueue::DropAll() {
    m_arrMessages.clear();
    m_rMessageBox.CloseAll();
}

void CMessageQueue::ShowAll() {
    if (m_bShowing) {
        return;
    }
    m_bShowing = true;
    while (!m_arrMessages.empty()) {
        const CQueuedMessage message = m_arrMessages.front();
        m_arrMessages.pop_front();
        m_rMessageBox.Show(nullptr, LoadTextWithFile(message.nTextId, message.strFile),
                           LoadText(message.nCaptionId), MB_ICONINFORMATION);
    }
    m_bShowing = false;
}
