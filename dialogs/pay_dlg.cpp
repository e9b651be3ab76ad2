#include "dialogs/pay_dlg.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include "platform/message_box.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/addresses.h"
#include "ui/clipboard_copy.h"
#include "ui/control_font.h"
#include "ui/dialog_placement.h"
#include "ui/picture_button.h"
#include "ui/picture_cache.h"
#include "ui/resources.h"
#include "ui/web_links.h"

namespace {

constexpr unsigned kDialogPay = 183;
// The tables are laid out for this width: the widest Alipay rows end at 475, 25 short of it.
const QSize kOuterSize(500, 345);
// In the dialog's own coordinates, on the same left margin of 25 as the rows in the tables.
const QPoint kLineAt(25, 42);

// The Alipay group, the same in both languages. The places first drawn for it were measured for
// a font of narrower lines than the stand-in for its face: rows are as tall as the PayPal
// group's, so that no stroke is cut off, the security note takes two full lines and the paste
// hint runs to the dialog's right margin.
const ControlPlace kAlipayPlaces[] = {
    {IDC_PAY_ALIPAY_INTRO, {25, 130, 200, 18}},  {IDC_PAY_ALIPAY_WAY_1, {25, 150, 40, 18}},
    {IDC_PAY_ALIPAY_OPEN, {67, 150, 40, 18}},    {IDC_PAY_ALIPAY_NOTE, {25, 170, 450, 38}},
    {IDC_PAY_ALIPAY_WAY_2, {25, 210, 40, 18}},   {IDC_PAY_ALIPAY_COPY, {67, 210, 120, 18}},
    {IDC_PAY_ALIPAY_PASTE, {195, 210, 280, 18}},
};

// The PayPal group by language; English also moves the heading first and the OK button last.
const ControlPlace kPayPalPlacesChinese[] = {
    {IDC_PAY_PAYPAL_INTRO, {25, 130, 200, 18}},       {IDC_PAY_PAYPAL_OPEN, {245, 130, 160, 18}},
    {IDC_PAY_PAYPAL_CANNOT_OPEN, {25, 156, 100, 18}}, {IDC_PAY_PAYPAL_COPY, {135, 156, 200, 18}},
    {IDC_PAY_PAYPAL_PASTE, {25, 182, 200, 18}},
};
// The five PayPal rows keep the columns and sizes of the Chinese table but sit 40 lower, for
// example 130 becomes 170 and 182 becomes 222.
const ControlPlace kPayPalPlacesEnglish[] = {
    {IDC_PAY_HEADING, {25, 20, 300, 23}},
    {IDC_PAY_PAYPAL_INTRO, {25, 170, 200, 18}},
    {IDC_PAY_PAYPAL_OPEN, {245, 170, 160, 18}},
    {IDC_PAY_PAYPAL_CANNOT_OPEN, {25, 196, 100, 18}},
    {IDC_PAY_PAYPAL_COPY, {135, 196, 200, 18}},
    {IDC_PAY_PAYPAL_PASTE, {25, 222, 200, 18}},
    {IDOK, {420, 248, 38, 38}},
};

// Each id here must also be required in the constructor, since the result of Control is used
// without a null test. One left out of the list would stay visible among the PayPal texts.
constexpr int kAlipayIds[] = {IDC_PAY_ALIPAY_INTRO, IDC_PAY_ALIPAY_WAY_1, IDC_PAY_ALIPAY_OPEN,
                              IDC_PAY_ALIPAY_NOTE,  IDC_PAY_ALIPAY_WAY_2, IDC_PAY_ALIPAY_COPY,
                              IDC_PAY_ALIPAY_PASTE};
// The heading and the OK button stand in the English table but not here, because both groups use
// them and hiding them would take away the OK button.
constexpr int kPayPalIds[] = {IDC_PAY_PAYPAL_INTRO, IDC_PAY_PAYPAL_OPEN, IDC_PAY_PAYPAL_CANNOT_OPEN,
                              IDC_PAY_PAYPAL_COPY, IDC_PAY_PAYPAL_PASTE};

constexpr int kHeadingHeightChinese = 16;
constexpr int kHeadingHeightEnglish = 18;

}  // namespace

CPayDlg::CPayDlg(IMessageBox& messageBox, IDesktopLauncher& launcher, QWidget* pParent)
    : CSideDialog(pParent), m_rMessageBox(messageBox), m_rLauncher(launcher) {
    setObjectName(QString::number(kDialogPay));
    CRequiredControls controls(kDialogPay, LoadDialogLayout(kDialogPay, this));
    m_btnOK = controls.Require<CPictureButton>(IDOK);
    m_stcHeading = controls.Require<QLabel>(IDC_PAY_HEADING);
    m_btnAlipay = controls.Require<QRadioButton>(IDC_PAY_ALIPAY);
    m_btnPayPal = controls.Require<QRadioButton>(IDC_PAY_PAYPAL);
    QLabel* lnkAlipayOpen = controls.Require<QLabel>(IDC_PAY_ALIPAY_OPEN);
    QLabel* lnkAlipayCopy = controls.Require<QLabel>(IDC_PAY_ALIPAY_COPY);
    QLabel* lnkPayPalOpen = controls.Require<QLabel>(IDC_PAY_PAYPAL_OPEN);
    QLabel* lnkPayPalCopy = controls.Require<QLabel>(IDC_PAY_PAYPAL_COPY);
    // The texts are only placed, shown and hidden.
    for (int nId : {IDC_PAY_PAYPAL_INTRO, IDC_PAY_PAYPAL_CANNOT_OPEN, IDC_PAY_PAYPAL_PASTE,
                    IDC_PAY_ALIPAY_INTRO, IDC_PAY_ALIPAY_WAY_1, IDC_PAY_ALIPAY_NOTE,
                    IDC_PAY_ALIPAY_WAY_2, IDC_PAY_ALIPAY_PASTE}) {
        // No pointer is kept, but the lookup still matters: a missing text makes the dialog count
        // as not built, where OnAlipay or OnPayPal would otherwise meet a null pointer.
        controls.Require<QWidget>(nId);
    }
    m_bBuilt = controls.IsComplete();
    if (!IsBuilt()) {
        return;
    }

    SetOKButton(m_btnOK);
    // linkActivated carries the link's own target, which these slots do not take; the address
    // comes from the constants they name.
    connect(lnkAlipayOpen, &QLabel::linkActivated, this, &CPayDlg::OnAlipayOpenClicked);
    connect(lnkAlipayCopy, &QLabel::linkActivated, this, &CPayDlg::OnAlipayCopyClicked);
    connect(lnkPayPalOpen, &QLabel::linkActivated, this, &CPayDlg::OnPayPalOpenClicked);
    connect(lnkPayPalCopy, &QLabel::linkActivated, this, &CPayDlg::OnPayPalCopyClicked);
    connect(m_btnAlipay, &QRadioButton::clicked, this, &CPayDlg::OnAlipay);
    connect(m_btnPayPal, &QRadioButton::clicked, this, &CPayDlg::OnPayPal);
}

// Finds a control by its object name, which is its id in decimal, so 1043 is looked up as "1043".
// Only direct children are searched, and the result is null when none matches.
QWidget* CPayDlg::Control(int nId) const {
    return findChild<QWidget*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

void CPayDlg::OnAlipayOpenClicked() {
    OpenWebAddress(m_rMessageBox, m_rLauncher, QString::fromLatin1(AlipayPageAddress), 1);
}

// Uses the same constant as OnAlipayOpenClicked, so the copied address is that of the page the
// other link opens.
void CPayDlg::OnAlipayCopyClicked() {
    CopyToClipboard(m_rMessageBox, QString::fromLatin1(AlipayPageAddress));
}

// The PayPal group's page is DonationPageAddress, here and in the copy link below.
void CPayDlg::OnPayPalOpenClicked() {
    OpenWebAddress(m_rMessageBox, m_rLauncher, QString::fromLatin1(DonationPageAddress), 1);
}

void CPayDlg::OnPayPalCopyClicked() {
    CopyToClipboard(m_rMessageBox, QString::fromLatin1(DonationPageAddress));
}

QSize CPayDlg::OuterSize() const {
    return kOuterSize;
}

void CPayDlg::OnShowWindow() {
    setWindowTitle(LoadText(TextId::DonateTip));
    CentreNow();
    const QString strFace = LoadText(TextId::HeadingFont);
    if (g_nLanguage == LanguageChinese) {
        SetControlFont(m_stcHeading, kHeadingHeightChinese, strFace, 1, false);
        m_btnPayPal->setEnabled(false);
        m_btnAlipay->setChecked(true);
        OnAlipay();
        // Tab follows the reading order, which starts at the radio buttons; the dialog still
        // opens on the first way to give, as it did when Tab followed the layout's order.
        Control(IDC_PAY_ALIPAY_OPEN)->setFocus();
    } else if (g_nLanguage == LanguageEnglish) {
        SetControlFont(m_stcHeading, kHeadingHeightEnglish, strFace, 1, false);
        m_btnAlipay->setEnabled(false);
        m_btnPayPal->setChecked(true);
        OnPayPal();
        m_btnOK->setFocus();
    }
}

void CPayDlg::OnAlipay() {
    // The groups share the same area: the Alipay introduction and the Chinese PayPal one both
    // start at 25, 130, so texts left visible would lie over each other.
    for (int nId : kPayPalIds) {
        Control(nId)->hide();
    }
    PlaceControls(this, kAlipayPlaces);
}

// Depends on the language as well as the choice, since PayPal has two tables. For any other
// language the Alipay controls are hidden and nothing is placed.
void CPayDlg::OnPayPal() {
    for (int nId : kAlipayIds) {
        Control(nId)->hide();
    }
    if (g_nLanguage == LanguageChinese) {
        PlaceControls(this, kPayPalPlacesChinese);
    } else if (g_nLanguage == LanguageEnglish) {
        PlaceControls(this, kPayPalPlacesEnglish);
    }
}

void CPayDlg::paintEvent(QPaintEvent* pEvent) {
    QDialog::paintEvent(pEvent);
    QPainter painter(this);
    CPictureCache::Shared().Draw(painter, kLineAt, QStringLiteral("img/line_ex.png"));
}
