#include "ui/web_links.h"

#include "platform/desktop_launcher.h"
#include "ui/message.h"
#include "text/text_ids.h"

namespace {

// 0 when the outcome is not worth a message. Only the missing handler differs between a web
// address and a mail link.
unsigned MessageForLaunch(int nResult, unsigned nNoHandlerTextId) {
    switch (nResult) {
        case LAUNCH_ACCESS_DENIED:
            return TextId::MsgAccessDenied;
        case LAUNCH_OUT_OF_MEMORY:
            return TextId::MsgOutOfMemory;
        case LAUNCH_SHARING_VIOLATION:
            return TextId::MsgSharingViolation;
        case LAUNCH_NO_ASSOCIATION:
            return nNoHandlerTextId;
        default:
            return 0;
    }
}

void ReportLaunch(IMessageBox& messageBox, int nResult, unsigned nNoHandlerTextId) {
    const unsigned nTextId = MessageForLaunch(nResult, nNoHandlerTextId);
    if (nTextId != 0) {
        ShowPlainError(messageBox, nTextId);
    }
}

// Whether a handler exists may be known only after the click has returned; the answer goes to
// the same message box, which outlives the launcher.
void OpenWithHandler(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strTarget,
                     unsigned nNoHandlerTextId) {
    const int nResult = launcher.OpenWithDefaultHandler(
        strTarget, [&messageBox, nNoHandlerTextId](int nLateResult) {
            ReportLaunch(messageBox, nLateResult, nNoHandlerTextId);
        });
    ReportLaunch(messageBox, nResult, nNoHandlerTextId);
}

}  // namespace

void OpenWebAddress(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strAddress,
                    int bViaBrowser) {
    if (strAddress.isEmpty()) {
        return;
    }
    if (bViaBrowser != 0) {
        const int nResult = launcher.OpenInWebBrowser(strAddress);
        // Many desktops have no browser alternative; the scheme's handler is the next best
        // browser, so that the click is not lost without a word.
        if (nResult != LAUNCH_FILE_NOT_FOUND) {
            ReportLaunch(messageBox, nResult, TextId::MsgNoBrowser);
            return;
        }
    }
    OpenWithHandler(messageBox, launcher, strAddress, TextId::MsgNoBrowser);
}

void OpenMailLink(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strLink) {
    OpenWithHandler(messageBox, launcher, strLink, TextId::MsgNoMailClient);
}
