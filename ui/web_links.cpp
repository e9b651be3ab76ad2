#include "ui/web_links.h"

#include "platform/desktop_launcher.h"
#include "ui/message.h"
#include "ui/text_ids.h"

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

}  // namespace

void OpenWebAddress(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strAddress,
                    int bViaBrowser) {
    if (strAddress.isEmpty()) {
        return;
    }
    const int nResult = bViaBrowser != 0 ? launcher.OpenInWebBrowser(strAddress)
                                         : launcher.OpenWithDefaultHandler(strAddress);
    ReportLaunch(messageBox, nResult, TextId::MsgNoBrowser);
}

void OpenMailLink(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strLink) {
    ReportLaunch(messageBox, launcher.OpenWithDefaultHandler(strLink), TextId::MsgNoMailClient);
}
