#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class CRegistryStore;
class IDesktopLauncher;
class IMessageBox;
class QAction;
class QMenu;
class QWidget;

// The command ids of the main window's more menu.
constexpr int ID_MENU_SETTINGS = 32775;
constexpr int ID_MENU_HOME_PAGE = 32776;
constexpr int ID_MENU_ABOUT = 32777;
constexpr int ID_MENU_EXIT = 32778;
constexpr int ID_MENU_CHINESE = 32784;
constexpr int ID_MENU_ENGLISH = 32785;
// Added by the program above the module's own items.
constexpr int ID_MENU_PAUSE = 32790;
constexpr int ID_MENU_SNOOZE = 32791;

// The main window's more menu, as the active module lays it out: its commands, the check marks
// on the language items, and what of it a running countdown leaves usable. The language
// commands and the home page are its own; the window takes the others.
class CMoreMenu final : public QObject {
    Q_OBJECT

  public:
    // The menu belongs to pOwner. A language chosen is stored in registry for the next start;
    // the rest must outlive the menu too.
    CMoreMenu(QWidget* pOwner, CRegistryStore& registry, IMessageBox& messageBox,
              IDesktopLauncher& launcher);

    QMenu* Menu() const { return m_pMenu; }
    // Null when the module's menu lacks the command.
    QAction* Command(int nCommandId) const;
    // What the module's menu lacks of the commands above, for a message; empty when nothing.
    QString MissingText() const;
    // Marks the language chosen; any other value leaves the marks as they are.
    void SetLanguageChecks(int nLanguage);
    // While a countdown runs, its settings and the language stay as they are.
    void SetRunning(bool bRunning);
    // The pause command, usable while counting or paused and reading Resume while paused, and
    // the snooze command, usable during an alert.
    void SetCommandState(bool bCounting, bool bPaused, bool bAlerting);
    // Where the menu opens below the more button, in screen coordinates.
    static QPoint PositionBelow(const QWidget* pButton);
    // Opened from the keyboard, the menu starts on its first usable item, so that the arrow
    // keys and a screen reader begin there.
    void ExecBelow(const QWidget* pButton, bool bFromKeyboard);

  private:
    void ChooseLanguage(int nLanguage);
    void OpenHomePage();

    QMenu* m_pMenu;
    CRegistryStore& m_rRegistry;
    IMessageBox& m_rMessageBox;
    IDesktopLauncher& m_rLauncher;
};
