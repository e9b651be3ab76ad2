#include "dialogs/about_dlg.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "platform/message_box.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/addresses.h"
#include "ui/dialog_placement.h"
#include "ui/picture_button.h"
#include "ui/picture_cache.h"
#include "ui/resources.h"
#include "ui/version_text.h"
#include "ui/web_links.h"

namespace {

constexpr unsigned kDialogAbout = 132;
constexpr int kNamePixelSize = 20;
const QSize kButtonSize(38, 38);
const QPoint kLogoAt(10, 20);
const QPoint kLineAt(85, 65);
const QPoint kNameAt(82, 32);

// Where each text goes on every showing, in this order; the same in both languages.
const ControlPlace kPlaces[] = {
    {IDC_ABOUT_VERSION_LABEL, {85, 75, 50, 16}}, {IDC_ABOUT_VERSION, {140, 75, 80, 16}},
    {IDC_ABOUT_UPDATED, {85, 95, 160, 16}},      {IDC_ABOUT_AUTHOR, {85, 115, 160, 16}},
    {IDC_ABOUT_TRANSLATOR, {85, 135, 100, 16}},  {IDC_ABOUT_TRANSLATOR_MAIL, {190, 135, 165, 16}},
    {IDC_ABOUT_SUGGESTIONS, {85, 155, 125, 16}}, {IDC_ABOUT_CONTACT, {215, 155, 70, 16}},
    {IDC_ABOUT_HOME_LABEL, {85, 175, 70, 16}},   {IDC_ABOUT_HOME_PAGE, {160, 175, 140, 16}},
};

// A language other than the two known keeps the height the layout gave.
constexpr int kOtherLanguageWidth = 300;

}  // namespace

CAboutDlg::CAboutDlg(IMessageBox& messageBox, IDesktopLauncher& launcher, QWidget* pParent)
    : CSideDialog(pParent), m_rMessageBox(messageBox), m_rLauncher(launcher) {
    setObjectName(QString::number(kDialogAbout));
    CRequiredControls controls(kDialogAbout, LoadDialogLayout(kDialogAbout, this));
    m_btnOK = controls.Require<CPictureButton>(IDOK);
    m_stcVersion = controls.Require<QLabel>(IDC_ABOUT_VERSION);
    m_stcName = controls.Require<QLabel>(IDC_ABOUT_NAME);
    m_stcVersionLabel = controls.Require<QLabel>(IDC_ABOUT_VERSION_LABEL);
    m_stcUpdated = controls.Require<QLabel>(IDC_ABOUT_UPDATED);
    m_stcAuthor = controls.Require<QLabel>(IDC_ABOUT_AUTHOR);
    m_stcSuggestions = controls.Require<QLabel>(IDC_ABOUT_SUGGESTIONS);
    m_stcHomeLabel = controls.Require<QLabel>(IDC_ABOUT_HOME_LABEL);
    m_lnkContact = controls.Require<QLabel>(IDC_ABOUT_CONTACT);
    m_lnkHomePage = controls.Require<QLabel>(IDC_ABOUT_HOME_PAGE);
    m_stcTranslator = controls.Require<QLabel>(IDC_ABOUT_TRANSLATOR);
    m_lnkTranslatorMail = controls.Require<QLabel>(IDC_ABOUT_TRANSLATOR_MAIL);
    m_bBuilt = controls.IsComplete();
    if (!IsBuilt()) {
        return;
    }

    // A version is something people copy into a message to the team.
    m_stcVersion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SetOKButton(m_btnOK);
    connect(m_lnkContact, &QLabel::linkActivated, this, &CAboutDlg::OnContactClicked);
    connect(m_lnkHomePage, &QLabel::linkActivated, this, &CAboutDlg::OnHomePageClicked);
    // The translator's address is shown, not opened.
}

void CAboutDlg::OnContactClicked() {
    OpenMailLink(m_rMessageBox, m_rLauncher, QString::fromLatin1(ContactMailLink));
}

void CAboutDlg::OnHomePageClicked() {
    OpenWebAddress(m_rMessageBox, m_rLauncher, QString::fromLatin1(HomePageEnAddress), 0);
}

QSize CAboutDlg::OuterSize() const {
    switch (g_nLanguage) {
        case LanguageChinese:
            return {380, 270};
        case LanguageEnglish:
            return {360, 290};
        default:
            return {kOtherLanguageWidth, frameGeometry().height()};
    }
}

void CAboutDlg::OnShowWindow() {
    GetFileVersionText(QStringLiteral("timer"), m_strVersion);
    setWindowTitle(LoadText(TextId::AboutCaption) + QLatin1Char(' ') +
                   LoadText(TextId::ProductName));
    if (g_nLanguage == LanguageChinese) {
        m_btnOK->setGeometry(QRect(QPoint(300, 180), kButtonSize));
    } else if (g_nLanguage == LanguageEnglish) {
        m_btnOK->setGeometry(QRect(QPoint(300, 200), kButtonSize));
    }
    CentreNow();
    m_stcVersion->setText(m_strVersion);
    PlaceControls(this, kPlaces);
    m_btnOK->setFocus();
}

void CAboutDlg::paintEvent(QPaintEvent* pEvent) {
    QDialog::paintEvent(pEvent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CPictureCache::Shared().Draw(painter, kLogoAt, QStringLiteral("img/logo.png"));
    CPictureCache::Shared().Draw(painter, kLineAt, QStringLiteral("img/line.png"));
    QFont font(LoadText(TextId::HeadingFont));
    font.setPixelSize(kNamePixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Placed by the top-left corner of its line, neither wrapped nor clipped.
    painter.drawText(QRect(kNameAt, QSize(0, 0)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     LoadText(TextId::ProductName));
}
