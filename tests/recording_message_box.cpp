#include "recording_message_box.h"

int CRecordingMessageBox::Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
                               unsigned nStyle) {
    m_arrShown.push_back({pOwner, strText, strCaption, nStyle});
    if (!m_arrAnswers.empty()) {
        const int nAnswer = m_arrAnswers.front();
        m_arrAnswers.pop_front();
        return nAnswer;
    }
    return (nStyle & 0x0F) == MB_YESNO ? IDYES : IDOK;
}
