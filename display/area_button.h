#pragma once

#include <QAbstractButton>

// A button that is a part of a picture its parent paints: it draws nothing and leaves the mouse
// to the parent, which handles the picture's clicks and hover itself. It is there for screen
// readers, which read its name and press it.
class CAreaButton final : public QAbstractButton {
    Q_OBJECT

  public:
    CAreaButton(const QString& strName, QWidget* pParent);

  protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
