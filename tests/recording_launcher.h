#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "platform/desktop_launcher.h"

// Stands in for the desktop's launcher where a test needs an outcome the desktop gives only when
// it is broken or full: records what was to be opened and how, and answers with queued results.
// It never starts anything, so with nothing queued it answers that nothing was found, and no
// outcome ever comes later: those come from real stand-ins for xdg-open.
class CRecordingLauncher final : public IDesktopLauncher {
  public:
    int OpenWithDefaultHandler(const QString& strTarget, LaunchOutcome /*fnOutcome*/) override {
        return Record(QStringLiteral("default ") + strTarget);
    }
    int OpenInWebBrowser(const QString& strAddress) override {
        return Record(QStringLiteral("browser ") + strAddress);
    }

    std::vector<QString> m_arrCalls;  // "default ADDRESS" or "browser ADDRESS"
    std::deque<int> m_arrResults;

  private:
    int Record(const QString& strCall) {
        m_arrCalls.push_back(strCall);
        if (m_arrResults.empty()) {
            return LAUNCH_FILE_NOT_FOUND;
        }
        const int nResult = m_arrResults.front();
        m_arrResults.pop_front();
        return nResult;
    }
};
