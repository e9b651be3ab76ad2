#pragma once

#include <QMessageBox>
#include <functional>

#include "platform/key_repeat_watch.h"

// A message box that its maker puts in place once the box has settled its size, before it is on
// the screen: placed later, it would be seen jumping there from the centre. Return, Enter and
// Escape answer it when they are let go, and only after a press the box saw.
class CPlacedMessageBox final : public QMessageBox {
  public:
    using Placer = std::function<void(QWidget& box)>;

    CPlacedMessageBox(QWidget* pParent, Placer fnPlace);

  protected:
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    Placer m_fnPlace;
    // The answering key pressed in the box and not yet let go; 0 when none.
    int m_nKeyDown = 0;
    // Its press is being handed to Qt's own handling, at its release.
    bool m_bAnswering = false;
    CKeyRepeatWatch m_keyRepeats;
};
