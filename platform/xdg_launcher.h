#pragma once

#include "platform/desktop_launcher.h"

// The freedesktop.org way: xdg-open for the scheme's handler, x-www-browser for the browser.
// A program missing from PATH gives LAUNCH_FILE_NOT_FOUND, one that may not be run
// LAUNCH_ACCESS_DENIED, a scheme nothing is registered for LAUNCH_NO_ASSOCIATION.
class CXdgLauncher final : public IDesktopLauncher {
  public:
    int OpenWithDefaultHandler(const QString& strTarget) override;
    int OpenInWebBrowser(const QString& strAddress) override;
};
