#pragma once

#include <QString>

class IMessageBox;

// Opens a web address with the desktop's handler for its scheme (bViaBrowser 0) or with the
// system's web browser (bViaBrowser 1). An empty address does nothing. Failures the user can act
// on are shown as messages 51, 52 or 53; the address is only ever passed as one argument.
void OpenWebAddress(IMessageBox& messageBox, const QString& strAddress, int bViaBrowser);
