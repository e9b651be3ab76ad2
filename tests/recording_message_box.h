#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/message_box.h"

// Stands in for the user at a message box: records what was asked and gives queued answers
// (IDOK, or IDYES for a question, when none is queued).
class CRecordingMessageBox final : public IMessageBox {
  public:
    struct Shown {
        QWidget* pOwner;
        QString strText;
        QString strCaption;
        unsigned nStyle;
    };

    int Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
             unsigned nStyle) override;
    // Boxes are not placed: there is nothing to keep clear of.
    void KeepClear(QWidget*, QWidget*) override {}
    // Ends a held box, as the real one ends every open box.
    void CloseAll() override { ++m_nCloseAlls; }

    // Success when exactly one box was shown since the last Clear, with this text, caption and
    // style and with no owner.
    testing::AssertionResult ShowedOnly(const QString& strText, const QString& strCaption,
                                        unsigned nStyle) const;
    // The texts of the boxes shown, in order.
    std::vector<QString> Texts() const;
    void Clear() { m_arrShown.clear(); }

    std::vector<Shown> m_arrShown;
    std::deque<int> m_arrAnswers;
    // When set, a box stays open, serving the event loop as a real one does, until this is
    // true, CloseAll is called or 30 s have passed; what it saw is in m_bHeldUntilTrue.
    std::function<bool()> m_fnHoldUntil;
    bool m_bHeldUntilTrue = false;
    int m_nCloseAlls = 0;
};
