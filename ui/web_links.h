#pragma once

#include <QString>

class IDesktopLauncher;
class IMessageBox;

// Opens a web address with the desktop's handler for its scheme (bViaBrowser 0) or with the
// system's web browser (bViaBrowser 1). An empty address does nothing. Failures the user can act
// on are shown as messages 51 to 54; anything else, a missing program included, stays silent.
// The desktop's handler may report having none (52) only later, once its launcher has finished,
// so the message box must live as long as the launcher.
void OpenWebAddress(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strAddress,
                    int bViaBrowser);

// Opens a mailto link with the desktop's mail handler. The link goes to the launcher as it is,
// empty or not. The failures are those of OpenWebAddress, except that having no handler, at once
// or later, is message 55.
void OpenMailLink(IMessageBox& messageBox, IDesktopLauncher& launcher, const QString& strLink);
