#pragma once

#include "platform/message_box.h"

// Modal QMessageBox: style 0 has no icon, 0x40 adds the information icon, and 0x04 asks Yes/No.
class CQtMessageBox final : public IMessageBox {
  public:
    int Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
             unsigned nStyle) override;
};
