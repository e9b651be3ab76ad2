#pragma once

#include "dialogs/side_dialog.h"

class IDesktopLauncher;
class IMessageBox;
class QLabel;
class QRadioButton;

// Control ids of the donation dialog.
constexpr int IDC_PAY_HEADING = 1036;
constexpr int IDC_PAY_ALIPAY_OPEN = 1022;
constexpr int IDC_PAY_PAYPAL_OPEN = 1023;
constexpr int IDC_PAY_ALIPAY_COPY = 1024;
constexpr int IDC_PAY_PAYPAL_COPY = 1025;
constexpr int IDC_PAY_ALIPAY = 1041;
constexpr int IDC_PAY_PAYPAL = 1042;
constexpr int IDC_PAY_PAYPAL_INTRO = 1043;
constexpr int IDC_PAY_PAYPAL_CANNOT_OPEN = 1044;
constexpr int IDC_PAY_PAYPAL_PASTE = 1045;
constexpr int IDC_PAY_ALIPAY_INTRO = 1046;
constexpr int IDC_PAY_ALIPAY_WAY_1 = 1047;
constexpr int IDC_PAY_ALIPAY_NOTE = 1048;
constexpr int IDC_PAY_ALIPAY_WAY_2 = 1049;
constexpr int IDC_PAY_ALIPAY_PASTE = 1050;

// The donation dialog: the way to pay of the interface's language (Alipay in Chinese, PayPal in
// English), with a link that opens the payment page in the web browser and one that copies its
// address.
class CPayDlg : public CSideDialog {
    Q_OBJECT

  public:
    CPayDlg(IMessageBox& messageBox, IDesktopLauncher& launcher, QWidget* pParent = nullptr);

    void OnAlipayOpenClicked();
    void OnAlipayCopyClicked();
    void OnPayPalOpenClicked();
    void OnPayPalCopyClicked();
    void OnAlipay();
    void OnPayPal();

  protected:
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    void OnShowWindow() override;
    QSize OuterSize() const override;
    QWidget* Control(int nId) const;

    IMessageBox& m_rMessageBox;
    IDesktopLauncher& m_rLauncher;

    QLabel* m_stcHeading = nullptr;
    QRadioButton* m_btnAlipay = nullptr;
    QRadioButton* m_btnPayPal = nullptr;
};
