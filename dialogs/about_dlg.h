#pragma once

#include <QString>

#include "dialogs/side_dialog.h"

class IDesktopLauncher;
class IMessageBox;
class QLabel;

// Control ids of the About box.
constexpr int IDC_ABOUT_CONTACT = 1022;
constexpr int IDC_ABOUT_TRANSLATOR_MAIL = 1023;
constexpr int IDC_ABOUT_HOME_PAGE = 1024;
constexpr int IDC_ABOUT_VERSION = 1035;
constexpr int IDC_ABOUT_NAME = 1036;
constexpr int IDC_ABOUT_VERSION_LABEL = 1037;
constexpr int IDC_ABOUT_SUGGESTIONS = 1038;
constexpr int IDC_ABOUT_HOME_LABEL = 1039;
constexpr int IDC_ABOUT_UPDATED = 1040;
constexpr int IDC_ABOUT_AUTHOR = 1041;
constexpr int IDC_ABOUT_TRANSLATOR = 1042;

// The About box: the product name painted beside the logo, the version read from the program
// file, the team, a mail link and the home page. It lays itself out for the language each time it
// is shown.
class CAboutDlg : public CSideDialog {
    Q_OBJECT

  public:
    CAboutDlg(IMessageBox& messageBox, IDesktopLauncher& launcher, QWidget* pParent = nullptr);

    void OnContactClicked();
    void OnHomePageClicked();

  protected:
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    void OnShowWindow() override;
    QSize OuterSize() const override;

    IMessageBox& m_rMessageBox;
    IDesktopLauncher& m_rLauncher;

    QLabel* m_stcName = nullptr;
    QLabel* m_stcVersion = nullptr;
    QLabel* m_stcVersionLabel = nullptr;
    QLabel* m_stcUpdated = nullptr;
    QLabel* m_stcAuthor = nullptr;
    QLabel* m_stcSuggestions = nullptr;
    QLabel* m_stcHomeLabel = nullptr;
    QLabel* m_stcTranslator = nullptr;
    QLabel* m_lnkContact = nullptr;
    QLabel* m_lnkHomePage = nullptr;
    QLabel* m_lnkTranslatorMail = nullptr;

    QString m_strVersion;
};
