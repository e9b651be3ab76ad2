#include "dialogs/new_timer_dlg.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/countdown_name.h"
#include "core/time_text.h"
#include "platform/message_box.h"
#include "ui/message.h"
#include "text/number_text.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/line_edit_drop_down.h"
#include "ui/picture_button.h"
#include "ui/resources.h"
#include "ui/spin_button.h"

namespace {

constexpr unsigned kDialogNewTimer = 130;
constexpr unsigned kIconOk = 139;
constexpr unsigned kIconOkHover = 159;
constexpr unsigned kIconCancel = 148;
constexpr unsigned kIconCancelHover = 157;

// Tooltips stay up this long once shown, so a long range text can be read to its end.
constexpr int kTipDurationMs = 50000;

constexpr int kHourUpper = 23;
constexpr int kMinuteUpper = 59;
constexpr int kSecondUpper = 59;

}  // namespace

CNewTimerDlg::CNewTimerDlg(IMessageBox& rMessageBox, Clock pfnNow, QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_rMessageBox(rMessageBox),
      m_pfnNow(pfnNow ? std::move(pfnNow) : Clock(&QDateTime::currentDateTime)),
      m_pData(std::make_unique<NewTimerData>()) {
    setObjectName(QString::number(kDialogNewTimer));
    CRequiredControls controls(kDialogNewTimer, LoadDialogLayout(kDialogNewTimer, this));
    m_editName = controls.Require<QLineEdit>(IDC_NAME);
    m_editHour = controls.Require<QLineEdit>(IDC_HOURS);
    m_editMinute = controls.Require<QLineEdit>(IDC_MINUTES);
    m_editSecond = controls.Require<QLineEdit>(IDC_SECONDS);
    m_spinHour = controls.Require<CSpinButton>(IDC_HOURS_SPIN);
    m_spinMinute = controls.Require<CSpinButton>(IDC_MINUTES_SPIN);
    m_spinSecond = controls.Require<CSpinButton>(IDC_SECONDS_SPIN);
    m_btnAutoCalc = controls.Require<QCheckBox>(IDC_AUTO_CALC);
    m_timePicker = controls.Require<QDateTimeEdit>(IDC_TIME_PICKER);
    m_btnCalculate = controls.Require<QPushButton>(IDC_CALCULATE);
    m_btnOk = controls.Require<CPictureButton>(IDC_OK);
    m_btnCancel = controls.Require<CPictureButton>(IDC_CANCEL);
    m_bBuilt = controls.IsComplete();
    if (!m_bBuilt) {
        return;
    }
    setFixedSize(size());

    // The picker starts at the moment the dialog was made, on the dialog's own clock.
    m_timePicker->setDateTime(m_pfnNow().toLocalTime());

    // Enter confirms the whole entry: Calculate is marked as a default button in the layout too,
    // but it is disabled most of the time, and the boxes it fills are checked only by OK.
    m_btnCalculate->setDefault(false);
    m_btnCalculate->setAutoDefault(false);
    m_btnOk->setDefault(true);

    for (CPictureButton* pButton : {m_btnOk, m_btnCancel}) {
        const int nSide = std::min(pButton->width(), pButton->height()) - 6;
        pButton->setIconSize(QSize(nSide, nSide));
    }
    m_btnOk->SetFaces(LoadFaces(kIconOk, kIconOkHover));
    m_btnCancel->SetFaces(LoadFaces(kIconCancel, kIconCancelHover));
    for (QLineEdit* pEdit : {m_editHour, m_editMinute, m_editSecond}) {
        pEdit->installEventFilter(this);
    }

    m_pRecentList = new CLineEditDropDown(m_editName);
    connect(m_pRecentList, &CLineEditDropDown::Chosen, this, &CNewTimerDlg::OnRecentChosen);

    connect(m_btnOk, &QPushButton::clicked, this, &CNewTimerDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &CNewTimerDlg::reject);
    connect(m_btnAutoCalc, &QCheckBox::clicked, this, &CNewTimerDlg::OnAutoCalc);
    connect(m_btnCalculate, &QPushButton::clicked, this, &CNewTimerDlg::OnCalculate);
}

CNewTimerDlg::~CNewTimerDlg() = default;

int CNewTimerDlg::DoModal() {
    if (!m_bBuilt) {
        return -1;
    }
    return exec();
}

void CNewTimerDlg::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    // A window restored by the window system keeps what the user typed.
    if (!pEvent->spontaneous() && m_bBuilt) {
        OnShowWindow();
    }
}

void CNewTimerDlg::OnShowWindow() {
    setWindowTitle(LoadText(TextId::CaptionNewTimer));

    const std::pair<QWidget*, unsigned> arrTips[] = {
        {m_editName, TextId::NameTip},          {m_editHour, TextId::HoursTip},
        {m_editMinute, TextId::MinutesTip},     {m_editSecond, TextId::SecondsTip},
        {m_btnCalculate, TextId::CalculateTip}, {m_timePicker, TextId::TimePickerTip},
    };
    for (const auto& [pControl, nTextId] : arrTips) {
        pControl->setToolTip(LoadText(nTextId));
        pControl->setToolTipDuration(kTipDurationMs);
    }

    m_editName->setText(m_pData->strName);
    QList<CLineEditDropDown::Item> arrItems;
    for (const RecentCountdown& recent : m_arrRecent) {
        arrItems.append({recent.strName, recent.strDuration});
    }
    m_pRecentList->SetItems(arrItems);
    m_pRecentList->SetToolTip(LoadText(TextId::RecentCountdownsTip));
    m_spinHour->SetRange(0, kHourUpper);
    m_spinHour->SetPos(m_pData->nHour);
    m_spinMinute->SetRange(0, kMinuteUpper);
    m_spinMinute->SetPos(m_pData->nMinute);
    m_spinSecond->SetRange(0, kSecondUpper);
    m_spinSecond->SetPos(m_pData->nSecond);

    // Every showing starts with automatic calculation off.
    m_bAutoCalc = true;
    OnAutoCalc();
}

bool CNewTimerDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::FocusOut &&
        (pWatched == m_editHour || pWatched == m_editMinute || pWatched == m_editSecond)) {
        // An emptied box would read as 0 anyway; showing it says so.
        auto* pEdit = static_cast<QLineEdit*>(pWatched);
        if (pEdit->text().isEmpty()) {
            pEdit->setText(QStringLiteral("0"));
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CNewTimerDlg::ShowError(unsigned nTextId) {
    ShowMessage(m_rMessageBox, nTextId, TextId::CaptionError, MB_ICONINFORMATION);
}

void CNewTimerDlg::OnOK() {
    const QString strName = m_editName->text().trimmed();
    if (const unsigned nFault = CountdownNameFault(strName); nFault != 0) {
        ShowError(nFault);
        m_editName->setFocus();
        return;
    }

    const std::int32_t nHour = StringToLong(m_editHour->text());
    const std::int32_t nMinute = StringToLong(m_editMinute->text());
    const std::int32_t nSecond = StringToLong(m_editSecond->text());
    switch (ValidateTime(static_cast<std::uint32_t>(nHour), static_cast<std::uint32_t>(nMinute),
                         static_cast<std::uint32_t>(nSecond))) {
        case TimeValid:
            break;
        case TimeMinutesWrong:
            m_editMinute->setFocus();
            return;
        case TimeSecondsWrong:
            m_editSecond->setFocus();
            return;
        default:
            m_editHour->setFocus();
            return;
    }

    m_pData->nHour = nHour;
    m_pData->nMinute = nMinute;
    m_pData->nSecond = nSecond;
    m_pData->strName = strName;
    accept();
}

int CNewTimerDlg::ValidateTime(std::uint32_t nHour, std::uint32_t nMinute, std::uint32_t nSecond) {
    if (nHour > kHourUpper) {
        ShowError(TextId::MsgHoursWrong);
        return TimeHoursWrong;
    }
    if (nMinute > kMinuteUpper) {
        ShowError(TextId::MsgMinutesWrong);
        return TimeMinutesWrong;
    }
    if (nSecond > kSecondUpper) {
        ShowError(TextId::MsgSecondsWrong);
        return TimeSecondsWrong;
    }
    if (nHour == 0 && nMinute == 0 && nSecond == 0) {
        ShowError(TextId::MsgTimeAllZero);
        return TimeAllZero;
    }
    return TimeValid;
}

void CNewTimerDlg::OnRecentChosen(int nIndex) {
    if (nIndex < 0 || nIndex >= m_arrRecent.size()) {
        return;
    }
    const RecentCountdown& recent = m_arrRecent[nIndex];
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(recent.strDuration, nHour, nMinute, nSecond);
    // Only filled in: OK checks it as it checks what is typed.
    m_editName->setText(recent.strName);
    m_spinHour->SetPos(nHour);
    m_spinMinute->SetPos(nMinute);
    m_spinSecond->SetPos(nSecond);
    m_editName->setFocus();
}

void CNewTimerDlg::OnAutoCalc() {
    m_btnAutoCalc->setChecked(!m_bAutoCalc);
    m_timePicker->setEnabled(!m_bAutoCalc);
    m_btnCalculate->setEnabled(!m_bAutoCalc);
    m_bAutoCalc = !m_bAutoCalc;
}

void CNewTimerDlg::OnCalculate() {
    const qint64 nNow = m_pfnNow().toSecsSinceEpoch();
    // The picker's date and clock time are local; the system decides whether daylight saving
    // applies to them.
    const QDateTime target = m_timePicker->dateTime();
    const qint64 nTarget = target.isValid() ? target.toLocalTime().toSecsSinceEpoch() : 0;
    const qint64 nDiff = nTarget - nNow;
    if (nDiff <= 0) {
        ShowError(TextId::MsgTargetPassed);
        m_timePicker->setFocus();
        return;
    }
    // Whole days are dropped: the picker shows a clock time only.
    const qint64 nHours = nDiff / 3600 - 24 * (nDiff / 86400);
    const qint64 nMinutes = nDiff / 60 - 60 * (nDiff / 3600);
    const qint64 nSeconds = nDiff - 60 * (nDiff / 60);
    m_editHour->setText(QString::number(nHours));
    m_editMinute->setText(QString::number(nMinutes));
    m_editSecond->setText(QString::number(nSeconds));
}
