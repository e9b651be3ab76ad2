#include "ui/web_links.h"

#include "platform/desktop_launcher.h"
#include "ui/message.h"
#include "ui/text_ids.h"

namespace {

// 0 when the outcome is not worth a message.
unsigned MessageForWebLaunch(int nResult) {
    switch (nResult) {
        case LAUNCH_ACCESS_DENIED:
            return TextId::MsgAccessDenied;
        case LAUNCH_OUT_OF_MEMORY:
            return TextId::MsgOutOfMemory;
        case LAUNCH_SHARING_VIOLATION:
            return TextId::MsgSharingViolation;
        case LAUNCH_NO_ASSOCIATION:
            return TextId::MsgNoBrowser;
        default:
            return 0;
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
    const unsigned nTextId = MessageForWebLaunch(nResult);
    if (nTextId != 0) {
        ShowPlainError(messageBox, nTextId);
    }
}
