#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "recording_message_box.h"
#include "text/texts.h"

// The ids, from nFirst to nLast, of the error messages shown, in the order shown. Every box
// shown must be an error among them: caption 9 with the information icon.
inline std::vector<unsigned> ShownErrorIds(const CRecordingMessageBox& messages, unsigned nFirst,
                                           unsigned nLast) {
    std::vector<unsigned> arrIds;
    for (const auto& shown : messages.m_arrShown) {
        EXPECT_EQ(shown.strCaption, LoadText(9));
        EXPECT_EQ(shown.nStyle, 0x40u);
        for (unsigned nId = nFirst; nId <= nLast; ++nId) {
            if (shown.strText == LoadText(nId)) {
                arrIds.push_back(nId);
            }
        }
    }
    EXPECT_EQ(arrIds.size(), messages.m_arrShown.size()) << "a box outside the ids was shown";
    return arrIds;
}
