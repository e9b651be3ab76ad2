#pragma once

#include <QString>

// What a launch comes to, in the values ShellExecute gives, so callers keep comparing against the
// numbers they always have: anything above 32 means the handler was started.
constexpr int LAUNCH_FILE_NOT_FOUND = 2;
constexpr int LAUNCH_ACCESS_DENIED = 5;
constexpr int LAUNCH_OUT_OF_MEMORY = 8;
constexpr int LAUNCH_SHARING_VIOLATION = 26;
constexpr int LAUNCH_NO_ASSOCIATION = 31;
constexpr int LAUNCH_STARTED = 42;

// Hands addresses to the desktop. Tests substitute it to see what would have been opened and to
// give the outcomes a desktop cannot be made to produce.
class IDesktopLauncher {
  public:
    virtual ~IDesktopLauncher();

    // Opens the target (a web address or mailto link) with the desktop's handler for its scheme.
    virtual int OpenWithDefaultHandler(const QString& strTarget) = 0;

    // Opens the address in the system's web browser, whatever handles its scheme.
    virtual int OpenInWebBrowser(const QString& strAddress) = 0;
};
