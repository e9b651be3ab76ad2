#include "countdown/timer_dlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include <cerrno>

#include "platform/file_access.h"
#include "platform/message_box.h"
#include "platform/private_profile.h"
#include "platform/window_message.h"
#include "sound/music_player.h"
#include "sound/sound_library.h"
#include "ui/message.h"
#include "ui/text_ids.h"
#include "ui/texts.h"

namespace {
// Linux keeps only the low byte of an exit status, so the shell sees 65.
constexpr int kExitSoundFolderUnusable = 57665;
}  // namespace

CTimerDlg::CTimerDlg(IMessageBox& messageBox, QWidget* pParent)
    : QDialog(pParent), CCountdownEngine(messageBox) {
    setWindowTitle(LoadText(TextId::ProductName));
    setFixedSize(kMainWindowWidth, kMainWindowHeight);
    if (const QScreen* pScreen = screen()) {
        const QRect rcScreen = pScreen->geometry();
        move((rcScreen.width() - kMainWindowWidth) / 2,
             (rcScreen.height() - kMainWindowHeight) / 2);
    }

    m_stcName = new QLabel(this);
    m_stcName->setObjectName(QString::number(IDC_NAME_LABEL));
    m_stcName->setGeometry(110, 85, 160, 30);
    m_stcName->setAlignment(Qt::AlignCenter);
    m_stcTime = new QLabel(this);
    m_stcTime->setObjectName(QString::number(IDC_TIME_LABEL));
    m_stcTime->setGeometry(110, 125, 160, 32);
    m_stcTime->setAlignment(Qt::AlignCenter);
    QFont fontTime = m_stcTime->font();
    fontTime.setPixelSize(30);
    fontTime.setBold(true);
    m_stcTime->setFont(fontTime);

    m_btnStart = new QPushButton(this);
    m_btnStart->setObjectName(QStringLiteral("1014"));
    m_btnStart->setGeometry(145, 195, 38, 38);
    m_btnStart->setDefault(true);
    // Named through this class so that Qt sees a QObject member.
    void (CTimerDlg::*pfnStartStop)() = &CTimerDlg::OnStartStop;
    connect(m_btnStart, &QPushButton::clicked, this, pfnStartStop);
}

CTimerDlg::~CTimerDlg() {
    if (m_pPlayer) {
        m_pPlayer->Release();
    }
}

bool CTimerDlg::OnInitDialog() {
    if (CheckSoundFolder(MessageBox()) != 0) {
        // The set-up goes on, but the program ends as soon as the window would run.
        m_nQuitCode = kExitSoundFolderUnusable;
    }
    if (LoadSettingsFiles() == 0) {
        return false;
    }
    EnterIdle();
    m_pPlayer = std::make_unique<CMusicPlayer>(this);
    m_btnStart->setFocus();
    return true;
}

int CTimerDlg::DoModal() {
    if (!OnInitDialog() || m_nQuitCode != 0) {
        return QDialog::Rejected;
    }
    return exec();
}

int CTimerDlg::LoadSettingsFiles() {
    const int nSettings = TestReadAccess(QString::fromLatin1(m_pszSettingsFile));
    if (ReportFileAccessError(nSettings)) {
        return 0;
    }
    if (nSettings == ENOENT) {
        InitSettings(true);
        WriteSettings();
    } else {
        InitSettings(false);
        ReadSettings();
    }
    const int nSoundNames = TestReadAccess(QString::fromLatin1(m_pszSoundNameFile));
    if (ReportFileAccessError(nSoundNames)) {
        return 0;
    }
    if (nSoundNames == ENOENT) {
        WriteSoundNameFile();
    }
    return 1;
}

bool CTimerDlg::ReportFileAccessError(int nAccess) {
    if (nAccess != EACCES && nAccess != EINVAL) {
        return false;
    }
    ShowMessage(MessageBox(), nAccess == EACCES ? TextId::MsgFileDenied : TextId::MsgUnknownError,
                TextId::CaptionError, MB_ICONINFORMATION);
    return true;
}

void CTimerDlg::InitSettings(bool bDefaults) {
    if (bDefaults) {
        m_nRepAlert = 0;
        m_strAlertName = LoadText(TextId::DefaultName);
        m_strSoundPath = QDir::currentPath() + LoadText(TextId::DefaultSound);
        m_strLastTimer = kDefaultDurationText;
        m_nAlertType = AlertSound;
    }
    m_strSoundPathKey = LoadText(TextId::SoundPathKey);
    m_strRepAlertKey = LoadText(TextId::RepAlertKey);
    m_strLastTimerKey = LoadText(TextId::LastTimerKey);
    m_strAlertNameKey = LoadText(TextId::AlertNameKey);
    m_strAlertTypeKey = LoadText(TextId::AlertTypeKey);
}

void CTimerDlg::ReadSettings() {
    const QString strSection = LoadText(TextId::SettingsSection);
    const QString strFile = QString::fromLatin1(m_pszSettingsFile);
    m_strSoundPath = ReadProfileString(strSection, m_strSoundPathKey, QString(), 246, strFile);
    m_strAlertName = ReadProfileString(strSection, m_strAlertNameKey, QString(), 246, strFile);
    m_strLastTimer = ReadProfileString(strSection, m_strLastTimerKey, QString(), 9, strFile);
    m_nRepAlert =
        StringToLong(ReadProfileString(strSection, m_strRepAlertKey, QString(), 2, strFile));
    m_nAlertType =
        StringToLong(ReadProfileString(strSection, m_strAlertTypeKey, QString(), 2, strFile));
}

void CTimerDlg::WriteSettings() {
    const QString strSection = LoadText(TextId::SettingsSection);
    const QString strFile = QString::fromLatin1(m_pszSettingsFile);
    WriteProfileString(strSection, m_strSoundPathKey, m_strSoundPath, strFile);
    WriteProfileString(strSection, m_strAlertNameKey, m_strAlertName, strFile);
    WriteProfileString(strSection, m_strLastTimerKey, m_strLastTimer, strFile);
    WriteProfileString(strSection, m_strRepAlertKey, QString::number(m_nRepAlert), strFile);
    WriteProfileString(strSection, m_strAlertTypeKey, QString::number(m_nAlertType), strFile);
}

void CTimerDlg::WriteSoundNameFile() {
    const QString strFile = QString::fromLatin1(m_pszSoundNameFile);
    const QString strEnglishToChinese = LoadText(TextId::EnglishToChinese);
    const QString strChineseToEnglish = LoadText(TextId::ChineseToEnglish);
    for (unsigned n = 0; n < kSoundCount; ++n) {
        WriteProfileString(strEnglishToChinese, LoadText(TextId::FirstEnglishSoundName + n),
                           LoadText(TextId::FirstChineseSoundName + n), strFile);
    }
    for (unsigned n = 0; n < kSoundCount; ++n) {
        WriteProfileString(strChineseToEnglish, LoadText(TextId::FirstChineseSoundName + n),
                           LoadText(TextId::FirstEnglishSoundName + n), strFile);
    }
}

bool CTimerDlg::event(QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    if (type == WM_NOTIFY_CLICKED) {
        OnNotifyClicked();
    } else if (type == WM_PLAYER_EVENT) {
        OnPlayerEvent();
    } else if (type == WM_NOTIFY_SHOWN) {
        OnNotifyShown();
    } else if (type == WM_NOTIFY_HIDDEN) {
        OnNotifyHidden();
    } else {
        return QDialog::event(pEvent);
    }
    return true;
}

void CTimerDlg::timerEvent(QTimerEvent* pEvent) {
    const auto it = m_mapTimerIds.find(pEvent->timerId());
    if (it == m_mapTimerIds.end()) {
        QDialog::timerEvent(pEvent);
        return;
    }
    OnTimer(it->second);
}

int CTimerDlg::AskToClose() {
    if (m_nCountdownTimer != 0) {
        return ShowMessage(MessageBox(), TextId::MsgCountdownRunning, TextId::CaptionExit,
                           MB_YESNO | MB_ICONINFORMATION);
    }
    if (IsSoundPlaying()) {
        return ShowMessage(MessageBox(), TextId::MsgSoundPlaying, TextId::CaptionExit,
                           MB_YESNO | MB_ICONINFORMATION);
    }
    return MessageBox().Show(this,
                             LoadText(TextId::ReallyExit) + ' ' + LoadText(TextId::ProductName),
                             LoadText(TextId::CaptionExit), MB_YESNO | MB_ICONINFORMATION);
}

void CTimerDlg::closeEvent(QCloseEvent* pEvent) {
    if (AskToClose() != IDYES) {
        pEvent->ignore();
        return;
    }
    StopForClose();
    QDialog::closeEvent(pEvent);
}

void CTimerDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rcRing(57, 57, 268, 268);
    painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 10));
    painter.drawEllipse(rcRing);
    painter.setPen(QPen(QColor(0x2E, 0xA0, 0x43), 10));
    painter.drawArc(rcRing, 90 * 16, static_cast<int>(-m_fRingAngle * 16));
}

QLabel* CTimerDlg::Label(int nLabelId) const {
    return nLabelId == IDC_NAME_LABEL ? m_stcName : m_stcTime;
}

void CTimerDlg::SetLabelText(int nLabelId, const QString& strText) {
    Label(nLabelId)->setText(strText);
}

void CTimerDlg::SetLabelVisible(int nLabelId, bool bVisible) {
    Label(nLabelId)->setVisible(bVisible);
}

bool CTimerDlg::IsLabelVisible(int nLabelId) const {
    return !Label(nLabelId)->isHidden();
}

void CTimerDlg::DrawRing(float fAngle) {
    m_fRingAngle = std::clamp(fAngle, 0.0f, 360.0f);
    update();
}

void CTimerDlg::ShowIdleLook() {
    m_btnStart->setText(QStringLiteral("▶"));
    m_btnStart->setToolTip(LoadText(TextId::StartTip));
}

void CTimerDlg::ShowRunningLook() {
    m_btnStart->setText(QStringLiteral("■"));
    m_btnStart->setToolTip(LoadText(TextId::StopTip));
}

int CTimerDlg::SetWindowTimer(int nIDEvent, int nElapseMs) {
    for (auto it = m_mapTimerIds.begin(); it != m_mapTimerIds.end(); ++it) {
        if (it->second == nIDEvent) {
            killTimer(it->first);
            m_mapTimerIds.erase(it);
            break;
        }
    }
    // The coarse default timer fires up to 5 % early, which would show a second twice.
    const int nHandle = startTimer(nElapseMs, Qt::PreciseTimer);
    if (nHandle != 0) {
        m_mapTimerIds[nHandle] = nIDEvent;
    }
    return nHandle;
}

bool CTimerDlg::KillWindowTimer(int nHandle) {
    if (m_mapTimerIds.erase(nHandle) == 0) {
        return false;
    }
    killTimer(nHandle);
    return true;
}

void CTimerDlg::OpenSound(const QString& strPath) {
    if (m_pPlayer) {
        m_pPlayer->Open(strPath);
    }
}

void CTimerDlg::PlaySound() {
    if (m_pPlayer) {
        m_pPlayer->Play();
    }
}

void CTimerDlg::StopSound() {
    if (m_pPlayer) {
        m_pPlayer->Stop();
    }
}

bool CTimerDlg::NextPlayerEvent(long& lEventCode) {
    return m_pPlayer && m_pPlayer->GetNextEvent(lEventCode);
}

bool CTimerDlg::IsSoundPlaying() const {
    return m_pPlayer && m_pPlayer->m_bPlaying != 0;
}

std::thread* CTimerDlg::BeginSlideIn() {
    return nullptr;
}

void CTimerDlg::BeginSlideOut() {}

bool CTimerDlg::IsWindowMinimized() const {
    return isMinimized();
}

void CTimerDlg::ShowWindowNormal() {
    showNormal();
}

void CTimerDlg::BringToForeground() {
    raise();
    activateWindow();
}

void CTimerDlg::PlaceWindow(int nLeft, int nTop, int nWidth, int nHeight) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show();
    }
    move(nLeft, nTop);
    resize(nWidth, nHeight);
}
