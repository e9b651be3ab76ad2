#pragma once

#include <QMessageBox>
#include <functional>

// A message box that its maker puts in place once the box has settled its size, before it is on
// the screen: placed later, it would be seen jumping there from the centre.
class CPlacedMessageBox final : public QMessageBox {
  public:
    using Placer = std::function<void(QWidget& box)>;

    CPlacedMessageBox(QWidget* pParent, Placer fnPlace);

  protected:
    void showEvent(QShowEvent* pEvent) override;

  private:
    Placer m_fnPlace;
};
