#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QLineEdit;
class QMenu;

// A list to pick from beneath a line edit, the way an editable combo box offers one while the
// box stays a line edit: a drop-down arrow at its end, which Down, Alt+Down or F4 in the box
// opens as well. Picking an entry only reports it; what it fills is the owner's business. With
// no entries the box looks and behaves as it did without the list.
class CLineEditDropDown : public QObject {
    Q_OBJECT

  public:
    // An entry: its text on the left, and a second text at the right edge of the list.
    struct Item {
        QString strText;
        QString strSide;
    };

    // Belongs to the box.
    explicit CLineEditDropDown(QLineEdit* pEdit);

    void SetItems(const QList<Item>& items);
    // The arrow's tip, and its name for assistive tools.
    void SetToolTip(const QString& strTip);
    // Opens the list beneath the box, its first entry marked; nothing while there is none.
    void Open();
    QAction* Arrow() const { return m_pArrow; }
    QMenu* List() const { return m_pMenu; }

  signals:
    void Chosen(int nIndex);

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    QLineEdit* m_pEdit;
    QAction* m_pArrow;
    QMenu* m_pMenu;
    QList<Item> m_arrItems;
};
