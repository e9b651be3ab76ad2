#pragma once

#include <QString>

class IDesktopLauncher;
class IMessageBox;

// Opens a web address with the desktop's handler for its scheme (bViaBrowser 0) or with the
// system's web browser (bViaBrowser 1), or with the scheme's handler where there is no such
// browser. An empty address does nothing. Failures the user can act on are shown as messages 51
// to 54; anything else, a missing program included, stays silent. That no handler exists (52)
// may be known only later, once the desktop has answered, so the message box must live as long
// as the launcher. How a handler that was started ends is never reported.
void OpenWebAddress(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strAddress,
                    int bViaBrowser);

// Opens a mailto link with the desktop's mail handler. The link goes to the launcher as it is,
// empty or not. The failures are those of OpenWebAddress, except that having no handler, known at
// once or later, is message 55.
void OpenMailLink(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strLink);
