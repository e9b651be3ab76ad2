#include "recording_message_box.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

int CRecordingMessageBox::Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
                               unsigned nStyle) {
    m_arrShown.push_back({pOwner, strText, strCaption, nStyle});
    if (m_fnHoldUntil) {
        QDeadlineTimer deadline(30'000);
        const int nCloseAlls = m_nCloseAlls;
        while (!(m_bHeldUntilTrue = m_fnHoldUntil()) && !deadline.hasExpired() &&
               m_nCloseAlls == nCloseAlls) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }
    if (!m_arrAnswers.empty()) {
        const int nAnswer = m_arrAnswers.front();
        m_arrAnswers.pop_front();
        return nAnswer;
    }
    return (nStyle & 0x0F) == MB_YESNO ? IDYES : IDOK;
}

testing::AssertionResult CRecordingMessageBox::ShowedOnly(const QString& strText,
                                                          const QString& strCaption,
                                                          unsigned nStyle) const {
    if (m_arrShown.size() != 1) {
        auto failure = testing::AssertionFailure() << m_arrShown.size() << " boxes shown:";
        for (const Shown& shown : m_arrShown) {
            failure << " [" << shown.strCaption.toStdString() << "] " << shown.strText.toStdString()
                    << ";";
        }
        return failure;
    }
    const Shown& shown = m_arrShown.front();
    if (shown.strText != strText || shown.strCaption != strCaption || shown.nStyle != nStyle ||
        shown.pOwner != nullptr) {
        return testing::AssertionFailure()
               << "shown [" << shown.strCaption.toStdString() << "] " << shown.strText.toStdString()
               << " style 0x" << std::hex << shown.nStyle
               << (shown.pOwner != nullptr ? " with an owner" : "") << "; expected ["
               << strCaption.toStdString() << "] " << strText.toStdString() << " style 0x"
               << nStyle;
    }
    return testing::AssertionSuccess();
}

std::vector<QString> CRecordingMessageBox::Texts() const {
    std::vector<QString> arrTexts;
    for (const Shown& shown : m_arrShown) {
        arrTexts.push_back(shown.strText);
    }
    return arrTexts;
}
