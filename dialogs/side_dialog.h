#pragma once

#include <QDialog>
#include <QSize>

class CPictureButton;

// What the About and donation dialogs have in common: they lay themselves out each time they
// are shown, stay centred at their outer size once the window manager has framed them, and
// light up their OK picture button under the pointer.
class CSideDialog : public QDialog {
    Q_OBJECT

  public:
    // False when the layout lacks a control the dialog needs: such a dialog is not to be run.
    bool IsBuilt() const { return m_bBuilt; }

  protected:
    explicit CSideDialog(QWidget* pParent);

    // The set-up of every showing.
    virtual void OnShowWindow() = 0;
    // The window's size, frame included.
    virtual QSize OuterSize() const = 0;

    // The OK button: it accepts the dialog and shows the tick, brighter under the pointer.
    void SetOKButton(CPictureButton* pButton);
    // Centres the window at its outer size with the frame known so far.
    void CentreNow();

    void showEvent(QShowEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

    CPictureButton* m_btnOK = nullptr;
    bool m_bBuilt = false;  // every control the dialog needs was laid out, of its kind

  private:
    void KeepCentred();

    QSize m_frameReckoned;  // the frame the window was last placed for
};
