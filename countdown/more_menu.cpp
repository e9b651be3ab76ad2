#include "countdown/more_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>

#include "platform/message_box.h"
#include "text/language.h"
#include "ui/message.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/language_setting.h"
#include "ui/resources.h"
#include "ui/web_links.h"

namespace {
constexpr unsigned kMenuMore = 173;
// The menu's right part lies under the button.
constexpr int kMenuOffsetX = 137;
constexpr int kAllCommands[] = {ID_MENU_SETTINGS, ID_MENU_HOME_PAGE, ID_MENU_ABOUT,
                                ID_MENU_EXIT,     ID_MENU_CHINESE,   ID_MENU_ENGLISH};
}  // namespace

CMoreMenu::CMoreMenu(QWidget* pOwner, CRegistryStore& registry, IMessageBox& messageBox,
                     IDesktopLauncher& launcher)
    : QObject(pOwner),
      m_pMenu(LoadMenu(kMenuMore, 0, pOwner)),
      m_rRegistry(registry),
      m_rMessageBox(messageBox),
      m_rLauncher(launcher) {
    // Only the language items carry check marks.
    for (int nId : {ID_MENU_SETTINGS, ID_MENU_HOME_PAGE, ID_MENU_ABOUT, ID_MENU_EXIT}) {
        if (QAction* pCommand = Command(nId)) {
            pCommand->setCheckable(false);
        }
    }
    if (!MissingText().isEmpty()) {
        return;
    }
    // The module's items keep their places and their order; the pause command goes first, as
    // the one most wanted while a countdown runs, and stays unusable otherwise.
    auto* pPause = new QAction(LoadText(TextId::MenuPause), m_pMenu);
    pPause->setObjectName(QString::number(ID_MENU_PAUSE));
    pPause->setEnabled(false);
    auto* pSnooze = new QAction(LoadText(TextId::MenuSnooze), m_pMenu);
    pSnooze->setObjectName(QString::number(ID_MENU_SNOOZE));
    pSnooze->setEnabled(false);
    QAction* pFirst = m_pMenu->actions().value(0);
    m_pMenu->insertActions(pFirst, {pPause, pSnooze});
    m_pMenu->insertSeparator(pFirst);
    connect(Command(ID_MENU_HOME_PAGE), &QAction::triggered, this, &CMoreMenu::OpenHomePage);
    connect(Command(ID_MENU_CHINESE), &QAction::triggered, this,
            [this] { ChooseLanguage(LanguageChinese); });
    connect(Command(ID_MENU_ENGLISH), &QAction::triggered, this,
            [this] { ChooseLanguage(LanguageEnglish); });
}

void CMoreMenu::ChooseLanguage(int nLanguage) {
    // Stored for the next start; this run keeps its language.
    WriteLanguageSetting(m_rRegistry, m_rMessageBox, nLanguage);
    SetLanguageChecks(nLanguage);
    ShowMessage(m_rMessageBox, TextId::MsgLanguageSet, TextId::CaptionNotice, MB_ICONINFORMATION);
}

void CMoreMenu::OpenHomePage() {
    OpenWebAddress(m_rMessageBox, m_rLauncher, LoadText(TextId::HomePage), 0);
}

QAction* CMoreMenu::Command(int nCommandId) const {
    return m_pMenu != nullptr ? m_pMenu->findChild<QAction*>(QString::number(nCommandId)) : nullptr;
}

QString CMoreMenu::MissingText() const {
    QStringList arrMissing;
    for (int nId : kAllCommands) {
        if (Command(nId) == nullptr) {
            arrMissing << QString::number(nId);
        }
    }
    return arrMissing.isEmpty() ? QString()
                                : QStringLiteral("Menu %1 lacks command %2.")
                                      .arg(kMenuMore)
                                      .arg(arrMissing.join(QStringLiteral(", ")));
}

void CMoreMenu::SetLanguageChecks(int nLanguage) {
    if (nLanguage != LanguageChinese && nLanguage != LanguageEnglish) {
        return;
    }
    Command(ID_MENU_CHINESE)->setChecked(nLanguage == LanguageChinese);
    Command(ID_MENU_ENGLISH)->setChecked(nLanguage == LanguageEnglish);
}

void CMoreMenu::SetCommandState(bool bCounting, bool bPaused, bool bAlerting) {
    QAction* pPause = Command(ID_MENU_PAUSE);
    pPause->setEnabled(bCounting || bPaused);
    pPause->setText(LoadText(bPaused ? TextId::MenuResume : TextId::MenuPause));
    Command(ID_MENU_SNOOZE)->setEnabled(bAlerting);
}

void CMoreMenu::SetRunning(bool bRunning) {
    for (int nId : {ID_MENU_SETTINGS, ID_MENU_CHINESE, ID_MENU_ENGLISH}) {
        Command(nId)->setEnabled(!bRunning);
    }
}

QPoint CMoreMenu::PositionBelow(const QWidget* pButton) {
    const QPoint ptBottomLeft = pButton->mapToGlobal(QPoint(0, pButton->height()));
    return ptBottomLeft - QPoint(kMenuOffsetX, 0);
}

void CMoreMenu::ExecBelow(const QWidget* pButton, bool bFromKeyboard) {
    if (bFromKeyboard) {
        const QList<QAction*> arrActions = m_pMenu->actions();
        const auto it = std::find_if(arrActions.begin(), arrActions.end(), [](QAction* pAction) {
            return pAction->isEnabled() && pAction->isVisible() && !pAction->isSeparator();
        });
        m_pMenu->setActiveAction(it != arrActions.end() ? *it : nullptr);
    }
    m_pMenu->exec(PositionBelow(pButton));
}
