#pragma once

#include <optional>
#include <vector>

#include "platform/desktop_notifier.h"

// The desktop's notification server as the window's tests see it: what is on screen now, and
// every notice posted. A test plays the user by emitting ActionInvoked.
class CRecordingNotifier final : public IDesktopNotifier {
  public:
    void Show(const Notice& notice) override {
        m_shown = notice;
        m_arrPosted.push_back(notice);
    }
    void Withdraw() override { m_shown.reset(); }

    std::optional<Notice> m_shown;
    std::vector<Notice> m_arrPosted;
};
