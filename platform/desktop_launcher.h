#pragma once

#include <QString>
#include <functional>

// What a launch comes to, in the values ShellExecute gives, so callers keep comparing against the
// numbers they always have: anything above 32 means the handler was started.
constexpr int LAUNCH_FILE_NOT_FOUND = 2;
constexpr int LAUNCH_ACCESS_DENIED = 5;
constexpr int LAUNCH_OUT_OF_MEMORY = 8;
constexpr int LAUNCH_SHARING_VIOLATION = 26;
// The handler was reached and did not open the target, for no reason the user could act on.
constexpr int LAUNCH_HANDLER_FAILED = 29;
constexpr int LAUNCH_NO_ASSOCIATION = 31;
constexpr int LAUNCH_STARTED = 42;
// The desktop is being asked whether anything handles the target's scheme; the launch, or the
// answer that nothing does, follows once it has answered.
constexpr int LAUNCH_ASKING = 43;

// How a launch that had to wait for the desktop's answer came out: LAUNCH_STARTED when the handler
// was started, LAUNCH_NO_ASSOCIATION when there is none, else a failure to start it.
using LaunchOutcome = std::function<void(int nResult)>;

// Hands addresses to the desktop. Tests substitute it to see what would have been opened and to
// give the outcomes a desktop cannot be made to produce.
class IDesktopLauncher {
  public:
    virtual ~IDesktopLauncher();

    // Opens the target (a web address or mailto link) with the desktop's handler for its scheme.
    // Returns at once: what is known already (a failure, or LAUNCH_STARTED), or LAUNCH_ASKING.
    // Only in the last case is fnOutcome (when set) called, once and later, from the event loop
    // of the launcher's thread - unless the launcher is destroyed first, which drops it uncalled.
    // A handler that was started is on its own: how and when it ends is never an outcome.
    virtual int OpenWithDefaultHandler(const QString& strTarget, LaunchOutcome fnOutcome) = 0;

    // Opens the address in the system's web browser, whatever handles its scheme. The browser
    // itself is started, so there is no later outcome: it runs as long as the user keeps it.
    virtual int OpenInWebBrowser(const QString& strAddress) = 0;
};
