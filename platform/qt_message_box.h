#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/message_box.h"

// QMessageBox that blocks no other window while it waits for its answer: style 0 has no icon, 0x40
// adds the information icon, and 0x04 asks Yes/No. Like a Windows message box, Ctrl+C copies the
// caption, text and buttons to the clipboard. A box without an owner stands beside the window it
// keeps clear of, where it cannot hide the controls that stop an alert.
class CQtMessageBox final : public QObject, public IMessageBox {
    Q_OBJECT

  public:
    int Show(QWidget* pOwner, const QString& strText, const QString& strCaption,
             unsigned nStyle) override;
    void KeepClear(QWidget* pWindow, QWidget* pControl) override;
    void CloseAll() override;

  private:
    void CopyShownMessage() const;
    void PlaceClear(QWidget& box) const;

    QString m_strShownCopy;
    QPointer<QWidget> m_pKeepClear;
    QPointer<QWidget> m_pKeepInReach;
    // The boxes open now, innermost last: each runs an event loop inside the one before it.
    QList<QPointer<QDialog>> m_arrOpen;
};
