#include "dialogs/set_timer_dlg.h"

#include <QCheckBox>
#include <QCollator>
#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>

#include "core/alert_type.h"
#include "core/sound_library.h"
#include "platform/message_box.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/message.h"
#include "ui/picture_button.h"
#include "ui/picture_cache.h"
#include "ui/resources.h"

namespace {

constexpr unsigned kDialogSetTimer = 5;
constexpr unsigned kIconSelect = 139;
constexpr unsigned kIconCancel = 148;
constexpr unsigned kIconPlay = 144;
constexpr unsigned kIconStop = 145;
constexpr unsigned kIconPlayHot = 156;
constexpr unsigned kIconStopHot = 160;
constexpr unsigned kIconSelectHot = 159;
constexpr unsigned kIconCancelHot = 157;
const QSize kButtonIconSize(32, 32);

// The list box sorts as the user's language reads: alphabetically in English, by pronunciation
// in Chinese, and without regard to case, as a sorted list box does.
QCollator ListCollator() {
    QCollator collator(g_nLanguage == LanguageChinese ? QLocale(QLocale::Chinese, QLocale::China)
                                                      : QLocale(QLocale::English));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Adds a line where a sorted list box puts it: after every line that does not sort behind it.
void AddSorted(QListWidget* pList, const QCollator& collator, const QString& strLine) {
    int nRow = 0;
    while (nRow < pList->count() && collator.compare(pList->item(nRow)->text(), strLine) <= 0) {
        ++nRow;
    }
    pList->insertItem(nRow, strLine);
}

}  // namespace

CSetTimerDlg::CSetTimerDlg(IMessageBox& rMessageBox, const MusicPlayerFactory& pfnMakePlayer,
                           QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_rMessageBox(rMessageBox) {
    setObjectName(QString::number(kDialogSetTimer));
    CRequiredControls controls(kDialogSetTimer, LoadDialogLayout(kDialogSetTimer, this));
    setFixedSize(size());
    m_listSounds = controls.Require<QListWidget>(IDC_SOUND_LIST);
    m_btnPreview = controls.Require<CPictureButton>(IDC_PREVIEW);
    m_btnSelect = controls.Require<CPictureButton>(IDC_SELECT);
    m_btnCancel = controls.Require<CPictureButton>(IDC_CANCEL);
    m_chkRepeat = controls.Require<QCheckBox>(IDC_REPEAT);
    m_radioSound = controls.Require<QRadioButton>(IDC_SOUND_ALERT);
    m_radioNotify = controls.Require<QRadioButton>(IDC_NOTIFY_ALERT);
    m_bBuilt = controls.IsComplete();
    if (!m_bBuilt) {
        return;
    }
    for (CPictureButton* pButton : {m_btnPreview, m_btnSelect, m_btnCancel}) {
        pButton->setIconSize(kButtonIconSize);
    }
    m_btnPreview->SetFaces(LoadFaces(kIconPlay, kIconPlayHot));
    // The preview button offers to stop while a preview plays.
    m_btnPreview->SetAlternateFaces(LoadFaces(kIconStop, kIconStopHot));
    m_btnSelect->SetFaces(LoadFaces(kIconSelect, kIconSelectHot));
    m_btnCancel->SetFaces(LoadFaces(kIconCancel, kIconCancelHot));
    // The list has no label of its own: it holds the sounds of the sound alert, shown only while
    // the radio button above it is chosen, and a screen reader names it by that button's text.
    m_listSounds->setAccessibleName(m_radioSound->text());

    connect(m_btnPreview, &QPushButton::clicked, this, &CSetTimerDlg::OnPreviewButton);
    connect(m_btnSelect, &QPushButton::clicked, this, &CSetTimerDlg::OnSelectButton);
    connect(m_btnCancel, &QPushButton::clicked, this, &CSetTimerDlg::OnCancelButton);
    connect(m_radioSound, &QRadioButton::clicked, this, &CSetTimerDlg::OnSoundAlert);
    connect(m_radioNotify, &QRadioButton::clicked, this, &CSetTimerDlg::OnNotifyAlert);

    if (pfnMakePlayer) {
        m_pPlayer = pfnMakePlayer(this, [this] { OnPlayerEvent(); });
    }
}

CSetTimerDlg::~CSetTimerDlg() {
    // A dialog never ended still may be previewing.
    StopPreview();
    m_pPlayer.reset();
}

int CSetTimerDlg::DoModal() {
    return m_bBuilt ? exec() : -1;
}

void CSetTimerDlg::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    // A window restored by the window manager is not being opened again.
    if (m_bBuilt && !pEvent->spontaneous()) {
        OnShowWindow();
    }
}

void CSetTimerDlg::OnShowWindow() {
    setWindowTitle(LoadText(TextId::SettingsTip));
    m_btnPreview->setToolTip(LoadText(TextId::PreviewTip));
    m_btnSelect->setToolTip(LoadText(TextId::SelectTip));
    m_btnCancel->setToolTip(LoadText(TextId::CancelTip));

    if (LoadSoundList() == 0) {
        ShowMessage(m_rMessageBox, TextId::MsgWindowInitFailed, TextId::CaptionError,
                    MB_ICONINFORMATION);
    }
    // Shown whether or not the list could be filled: an unchecked box over a stored "1" would
    // turn repetition off behind the user's back at the next Select.
    m_chkRepeat->setChecked(m_strRepAlert == QStringLiteral("1"));

    // The countdown alerts by sound for every type but the notification, a missing one (0)
    // included, so the dialog shows that and a Select keeps the sound picked in the list.
    if (m_nAlertType == AlertNotify) {
        m_radioNotify->setChecked(true);
        OnNotifyAlert();
    } else {
        m_radioSound->setChecked(true);
        ShowSoundControls(true);
        m_nAlertType = AlertSound;
    }
    // Tab follows the reading order, which starts at the radio buttons; the dialog still opens
    // on the preview, or on Select where the popup leaves no preview.
    (m_nAlertType == AlertNotify ? m_btnSelect : m_btnPreview)->setFocus();
}

int CSetTimerDlg::LoadSoundList() {
    // Showing the dialog again must not list the sounds twice.
    m_listSounds->clear();
    if (!ListSounds(m_strSoundNames, m_strSoundPaths)) {
        return 0;
    }
    const QCollator collator = ListCollator();
    for (const QString& strName : m_strSoundNames) {
        AddSorted(m_listSounds, collator, strName);
    }
    const QString strCurrent = m_strSoundNames[SoundLineForPath(m_strSoundPaths, m_strSoundPath)];
    // The line that reads exactly as the current sound's name; a line that merely begins with
    // it, in any case, only when none does.
    QList<QListWidgetItem*> arrLines =
        m_listSounds->findItems(strCurrent, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (arrLines.isEmpty()) {
        arrLines = m_listSounds->findItems(strCurrent, Qt::MatchStartsWith);
    }
    if (!arrLines.isEmpty()) {
        m_listSounds->setCurrentItem(arrLines.first());
        m_listSounds->scrollToItem(arrLines.first());
    }
    return 1;
}

void CSetTimerDlg::TakeSelection() {
    const QList<QListWidgetItem*> arrSelected = m_listSounds->selectedItems();
    if (arrSelected.isEmpty()) {
        return;
    }
    const QString strPath =
        SoundPathForName(m_strSoundNames, m_strSoundPaths, arrSelected.first()->text());
    if (!strPath.isEmpty()) {
        m_strSoundPath = strPath;
    }
}

void CSetTimerDlg::OnPreviewButton() {
    if (!m_pPlayer) {
        return;
    }
    if (m_pPlayer->IsPlaying()) {
        StopPreview();
        return;
    }
    TakeSelection();
    // A file the back end refuses at once is not played: Play would start whatever was opened
    // before. One it refuses later ends the preview as a failed playback does.
    if (!m_pPlayer->Open(m_strSoundPath)) {
        return;
    }
    if (!m_pPlayer->Play()) {
        // Nothing plays, so nothing is left to stop at the next press either.
        m_pPlayer->Stop();
        return;
    }
    m_bPreviewing = true;
    ShowPreviewFace();
}

void CSetTimerDlg::OnPlayerEvent() {
    if (!m_pPlayer) {
        return;
    }
    long lEventCode = 0;
    while (m_pPlayer->GetNextEvent(lEventCode)) {
        // A playback that failed has ended as surely as one that played out; either way the
        // button must offer to play again.
        const bool bEnded =
            lEventCode == EC_COMPLETE || lEventCode == EC_USERABORT || lEventCode == EC_ERRORABORT;
        if (bEnded) {
            StopPreview();
        }
    }
}

void CSetTimerDlg::StopPreview() {
    if (m_pPlayer && m_pPlayer->IsPlaying()) {
        m_pPlayer->Stop();
        m_bPreviewing = false;
        ShowPreviewFace();
    }
}

void CSetTimerDlg::OnSelectButton() {
    StopPreview();
    if (m_nAlertType == AlertSound) {
        TakeSelection();
        m_strRepAlert = m_chkRepeat->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    accept();
}

void CSetTimerDlg::OnCancelButton() {
    StopPreview();
    reject();
}

void CSetTimerDlg::done(int nResult) {
    StopPreview();
    QDialog::done(nResult);
}

void CSetTimerDlg::OnSoundAlert() {
    ShowSoundControls(true);
    m_nAlertType = AlertSound;
}

void CSetTimerDlg::OnNotifyAlert() {
    StopPreview();
    ShowSoundControls(false);
    m_nAlertType = AlertNotify;
    // The picture shows in the place the list has left at once, not at the next repaint.
    update();
}

void CSetTimerDlg::ShowSoundControls(bool bShow) {
    for (QWidget* pControl :
         {static_cast<QWidget*>(m_listSounds), static_cast<QWidget*>(m_chkRepeat),
          static_cast<QWidget*>(m_btnPreview)}) {
        pControl->setVisible(bShow);
    }
}

void CSetTimerDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CPictureCache::Shared().Draw(painter, QPoint(kAlertPictureX, kAlertPictureY),
                                 g_nLanguage == LanguageChinese
                                     ? QStringLiteral("img/alert-cn.png")
                                     : QStringLiteral("img/alert-en.png"));
}

void CSetTimerDlg::ShowPreviewFace() {
    m_btnPreview->SetAlternate(m_bPreviewing);
    m_btnPreview->setToolTip(LoadText(m_bPreviewing ? TextId::PreviewStopTip : TextId::PreviewTip));
}
