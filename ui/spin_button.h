#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The small up/down control beside a digits-only box. A step reads the number in the box, moves
// it by one within the range and writes it back; the box itself still takes any digits typed,
// even beyond the range, and may be left empty.
class CSpinButton : public QWidget {
    Q_OBJECT

  public:
    explicit CSpinButton(QWidget* pParent);

    void SetBuddy(QLineEdit* pBuddy) { m_pBuddy = pBuddy; }
    QLineEdit* Buddy() const { return m_pBuddy; }
    void SetRange(int nLower, int nUpper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // Writes the position, kept within the range, into the box.
    void SetPos(int nPos);
    // +1 up, -1 down.
    void Step(int nDelta);

  protected:
    void resizeEvent(QResizeEvent* pEvent) override;

  private:
    void StepUp() { Step(1); }
    void StepDown() { Step(-1); }

    QToolButton* m_pUp;
    QToolButton* m_pDown;
    QLineEdit* m_pBuddy = nullptr;
    int m_nLower = 0;
    int m_nUpper = 100;
};
