#pragma once

#include <QObject>

#include "platform/message_box.h"

// QMessageBox that blocks no other window while it waits for its answer: style 0 has no icon, 0x40
// adds the information icon, and 0x04 asks Yes/No. Like a Windows message box, Ctrl+C copies the
// caption, text and buttons to the clipboard.
class CQtMessageBox final : public QObject, public IMessageBox {
    Q_OBJECT

  public:
    int Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
             unsigned nStyle) override;

  private:
    void CopyShownMessage() const;

    QString m_strShownCopy;
};
