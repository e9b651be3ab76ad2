#include "countdown/timer_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "core/sound_library.h"
#include "core/time_text.h"
#include "countdown/alert_sound.h"
#include "countdown/message_queue.h"
#include "countdown/more_menu.h"
#include "countdown/popup_slides.h"
#include "countdown/timer_dialogs.h"
#include "display/notify_dlg.h"
#include "display/notify_slider.h"
#include "display/progress_ring.h"
#include "platform/message_box.h"
#include "platform/window_system.h"
#include "text/language.h"
#include "text/message.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/control_font.h"
#include "ui/language_setting.h"
#include "ui/layout_controls.h"
#include "ui/picture_button.h"
#include "ui/resources.h"
#include "ui/web_links.h"

namespace {

constexpr unsigned kDialogMain = 102;
constexpr unsigned kIconApp = 5;
const QSize kButtonIconSize(38, 38);
const QSize kMoreIconSize(18, 38);

}  // namespace

CTimerDlg::CTimerDlg(TimerServices services, QWidget* pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_services(std::move(services)),
      m_engine(*this, m_services.rClock),
      m_pMessages(new CMessageQueue(m_services.rMessageBox, this)),
      m_hIconApp(LoadIcon(kIconApp)) {
    auto makeTimer = [this](int nIDEvent) {
        return m_services.pfnMakeTimer(nIDEvent, [this, nIDEvent] { OnWindowTimer(nIDEvent); });
    };
    m_pCountdownTimer = makeTimer(TIMER_COUNTDOWN);
    m_pFlashTimer = makeTimer(TIMER_FLASH);
    m_pSoundWatchTimer = makeTimer(TIMER_SOUND_WATCH);
    setObjectName(QString::number(kDialogMain));
    // The ring's corners and the inner disc share one plain background.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    setPalette(palette);

    // A module whose layout lacks a control of the window would leave it without a way to
    // start, stop or leave; the window is refused then, and says why as it opens.
    CRequiredControls controls(kDialogMain, LoadDialogLayout(kDialogMain, this));
    m_stcName = controls.Require<QLabel>(IDC_NAME_LABEL);
    m_stcTime = controls.Require<QLabel>(IDC_TIME_LABEL);
    m_btnStart = controls.Require<CPictureButton>(IDC_START_STOP);
    m_btnReset = controls.Require<CPictureButton>(IDC_RESET);
    m_btnSettings = controls.Require<CPictureButton>(IDC_SETTINGS);
    m_btnDonate = controls.Require<CPictureButton>(IDC_DONATE);
    m_btnExit = controls.Require<CPictureButton>(IDC_EXIT);
    m_btnHome = controls.Require<CPictureButton>(IDC_HOME);
    m_btnMore = controls.Require<CPictureButton>(IDC_MORE);
    m_pMenuMore = new CMoreMenu(this);
    m_strLayoutFault = (controls.MissingText() + ' ' + m_pMenuMore->MissingText()).trimmed();
    if (!m_strLayoutFault.isEmpty()) {
        return;
    }
    for (CPictureButton* pButton :
         {m_btnStart, m_btnReset, m_btnSettings, m_btnDonate, m_btnExit, m_btnHome, m_btnMore}) {
        pButton->setFlat(true);
        pButton->setIconSize(pButton == m_btnMore ? kMoreIconSize : kButtonIconSize);
    }
    // The start button offers to stop while a countdown runs; reset and settings are greyed
    // out then, but not when a side dialog disables them.
    m_btnStart->SetFaces(LoadFaces(144, 156));
    m_btnStart->SetAlternateFaces(LoadFaces(145, 160));
    m_btnReset->SetFaces(LoadFaces(146, 162));
    m_btnReset->SetAlternateFaces(LoadFaces(146, 162, 155));
    m_btnSettings->SetFaces(LoadFaces(143, 161));
    m_btnSettings->SetAlternateFaces(LoadFaces(143, 161, 154));
    m_btnDonate->SetFaces(LoadFaces(180, 182));
    m_btnExit->SetFaces(LoadFaces(166, 165));
    m_btnMore->SetFaces(LoadFaces(186));
    m_btnStart->setDefault(true);
    m_btnStart->setAutoDefault(true);
    // A message may be open when an alert begins; it must leave the alert's window in view.
    m_services.rMessageBox.KeepClear(this, m_btnStart);

    connect(m_btnStart, &QPushButton::clicked, this, [this] { m_engine.OnStartStop(); });
    // The window hears nothing when the user leaves one of the program's other windows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CTimerDlg::UpdateInactive);
    connect(m_btnExit, &QPushButton::clicked, this, &CTimerDlg::OnExit);
    connect(m_btnMore, &QPushButton::clicked, this, &CTimerDlg::OnMore);
    connect(m_btnReset, &QPushButton::clicked, this, &CTimerDlg::OnReset);
    connect(m_btnSettings, &QPushButton::clicked, this, &CTimerDlg::OnSettings);
    connect(m_btnDonate, &QPushButton::clicked, this, &CTimerDlg::OnDonate);
    auto command = [this](int nId) { return m_pMenuMore->Command(nId); };
    connect(command(ID_MENU_SETTINGS), &QAction::triggered, this, &CTimerDlg::OnSettings);
    connect(command(ID_MENU_ABOUT), &QAction::triggered, this, &CTimerDlg::OnAbout);
    connect(command(ID_MENU_EXIT), &QAction::triggered, this, &CTimerDlg::OnExit);
    connect(command(ID_MENU_HOME_PAGE), &QAction::triggered, this, &CTimerDlg::OnHomePage);
    connect(command(ID_MENU_CHINESE), &QAction::triggered, this, &CTimerDlg::OnLanguageChinese);
    connect(command(ID_MENU_ENGLISH), &QAction::triggered, this, &CTimerDlg::OnLanguageEnglish);
}

CTimerDlg::~CTimerDlg() {
    // The slides and the sound report to the engine; they go while it is whole.
    m_pSlides.reset();
    m_pSound.reset();
}

bool CTimerDlg::OnInitDialog() {
    if (!m_strLayoutFault.isEmpty()) {
        qCritical("%s", qUtf8Printable(m_strLayoutFault));
        ShowMessage(m_services.rMessageBox, TextId::MsgCreateWindowFailed, TextId::CaptionError,
                    MB_ICONINFORMATION);
        m_nQuitCode = kExitLayoutUnusable;
        return false;
    }
    setWindowIcon(m_hIconApp);
    if (CheckSoundFolder(m_services.rMessageBox) != 0) {
        // The set-up goes on, but the program ends as soon as the window would run.
        m_nQuitCode = kExitSoundFolderUnusable;
    }
    CTimerSettings settings;
    if (settings.LoadSettingsFiles(m_services.rMessageBox) == 0) {
        return false;
    }
    m_engine.SetSettings(settings);
    setWindowTitle(LoadText(TextId::ProductName));
    SizeToOuter(kMainWindowWidth, kMainWindowHeight);
    // The primary screen may lie anywhere on the desktop, not only at its origin.
    if (const QRect rcScreen = PrimaryScreenRect(); !rcScreen.isEmpty()) {
        move(rcScreen.x() + (rcScreen.width() - kMainWindowWidth) / 2,
             rcScreen.y() + (rcScreen.height() - kMainWindowHeight) / 2);
    }
    m_btnSettings->hide();
    m_btnExit->hide();
    m_btnHome->hide();

    SetControlFont(m_stcName, 24, LoadText(TextId::LabelFont), 1, false);
    SetControlFont(m_stcTime, 30, LoadText(TextId::LabelFont), 1, false);
    m_pMenuMore->SetLanguageChecks(g_nLanguage);

    m_btnReset->setToolTip(LoadText(TextId::ResetTip));
    m_btnSettings->setToolTip(LoadText(TextId::SettingsTip));
    m_btnDonate->setToolTip(LoadText(TextId::DonateTip));
    m_btnExit->setToolTip(LoadText(TextId::ExitTip));
    m_btnMore->setToolTip(LoadText(TextId::MoreTip));

    m_pRing = std::make_unique<CProgressRing>(this);
    m_pRing->InitBackColor();
    m_engine.EnterIdle();
    m_pRing->Draw(360.0f);
    m_pSound =
        std::make_unique<CAlertSound>(m_engine, m_services.pfnMakePlayer, m_services.pfnCheckSound);
    m_pSlides =
        std::make_unique<CPopupSlides>(this, m_engine, m_services.rClock, m_services.pfnMakeTimer);
    // Queued, as a click is: the engine's step that a click or slide ends is done first.
    connect(
        &m_pSlides->Popup(), &CNotifyDlg::Clicked, this, [this] { m_engine.OnNotifyClicked(); },
        Qt::QueuedConnection);
    connect(&m_pSlides->Slider(), &CNotifySlider::Shown, this,
            [this] { m_engine.OnNotifyShown(); });
    connect(&m_pSlides->Slider(), &CNotifySlider::Hidden, this,
            [this] { m_engine.OnNotifyHidden(); });
    return true;
}

int CTimerDlg::DoModal() {
    // A window whose settings files may not be used, or that has been asked to end, closes at
    // once: without them it could neither show nor keep a countdown.
    if (!OnInitDialog() || m_nQuitCode != 0) {
        return QDialog::Rejected;
    }
    return exec();
}

void CTimerDlg::SizeToOuter(int nWidth, int nHeight) {
    // The size asked for includes the frame the window manager adds. That frame keeps its size in
    // device pixels on a screen of any scale, so the client area is the one the frame leaves at
    // scale 1, scaled with everything in it: the ring stays where it is drawn at scale 1.
    const QMargins frame = FrameExtentsInDevicePixels(this);
    setFixedSize(nWidth - (frame.left() + frame.right()), nHeight - (frame.top() + frame.bottom()));
}

void CTimerDlg::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    SizeToOuter(kMainWindowWidth, kMainWindowHeight);
    m_btnStart->setFocus();
}

void CTimerDlg::moveEvent(QMoveEvent* pEvent) {
    QDialog::moveEvent(pEvent);
    // The window manager reports its frame only after the window is shown; keep the outer size.
    if (isVisible()) {
        SizeToOuter(kMainWindowWidth, kMainWindowHeight);
    }
}

void CTimerDlg::changeEvent(QEvent* pEvent) {
    QDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange) {
        UpdateInactive();
    }
}

void CTimerDlg::UpdateInactive() {
    // A side dialog or message box of ours in front leaves the window usable beside it: the
    // user is with the program, which an alert neither minimizes nor needs to bring forward.
    m_engine.SetInactive(QApplication::activeWindow() == nullptr);
}

void CTimerDlg::WriteSettings() {
    m_engine.Settings().WriteSettings();
}

QMenu* CTimerDlg::MoreMenu() const {
    return m_pMenuMore->Menu();
}

QPoint CTimerDlg::MoreMenuPosition() const {
    return CMoreMenu::PositionBelow(m_btnMore);
}

void CTimerDlg::OnMore() {
    m_pMenuMore->ExecBelow(m_btnMore);
}

void CTimerDlg::OnExit() {
    // Through the close questions, once the current event is done.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool CTimerDlg::Confirmed(int nResult) {
    if (nResult == -1) {
        ShowMessage(m_services.rMessageBox, TextId::MsgCreateWindowFailed, TextId::CaptionError,
                    MB_ICONINFORMATION);
    }
    return nResult == IDOK;
}

void CTimerDlg::OnReset() {
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(m_engine.Settings().m_strLastTimer, nHour, nMinute, nSecond);
    QString strName = m_engine.Settings().m_strAlertName;
    if (Confirmed(m_services.rDialogs.RunNewTimer(this, strName, nHour, nMinute, nSecond))) {
        m_engine.ApplyNewCountdown(strName, nHour, nMinute, nSecond);
    }
}

void CTimerDlg::OnSettings() {
    CTimerSettings settings = m_engine.Settings();
    QString strSoundPath = settings.m_strSoundPath;
    QString strRepAlert = QString::number(settings.m_nRepAlert);
    int nAlertType = settings.m_nAlertType;
    if (Confirmed(m_services.rDialogs.RunSetTimer(this, strSoundPath, strRepAlert, nAlertType))) {
        // Kept in memory; the settings file gets them on a confirmed close.
        settings.m_strSoundPath = strSoundPath;
        settings.m_nRepAlert = StringToLong(strRepAlert);
        settings.m_nAlertType = nAlertType;
        m_engine.SetSettings(settings);
    }
}

void CTimerDlg::OnDonate() {
    Confirmed(RunBeside(&ITimerDialogs::RunPay));
}

void CTimerDlg::OnAbout() {
    Confirmed(RunBeside(&ITimerDialogs::RunAbout));
}

int CTimerDlg::RunBeside(int (ITimerDialogs::*pfnRun)(QWidget*)) {
    ++m_nSideDialogs;
    EnableCommands();
    const int nResult = (m_services.rDialogs.*pfnRun)(this);
    --m_nSideDialogs;
    EnableCommands();
    return nResult;
}

void CTimerDlg::EnableCommands() {
    const bool bFree = m_nSideDialogs == 0;
    m_btnReset->setEnabled(bFree && !m_bRunningLook);
    m_btnSettings->setEnabled(bFree && !m_bRunningLook);
    m_btnDonate->setEnabled(bFree);
    m_btnMore->setEnabled(bFree);
}

void CTimerDlg::MakeWayForAlert() {
    // The About and donation dialogs stay open, with what the user was doing there, but move
    // off the window, to the side with more room on the screen, so that its blinking and its
    // start/stop button are seen. The entry and alert settings cannot be open here: their
    // commands wait for idle.
    static const QStringList kSideDialogs = {QStringLiteral("132"), QStringLiteral("183")};
    const QRect rcMain = frameGeometry();
    const QRect rcStartStop(m_btnStart->mapToGlobal(QPoint(0, 0)), m_btnStart->size());
    const QRect rcScreen = PrimaryAvailableRect();
    for (auto* pDialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!pDialog->isVisible() || !kSideDialogs.contains(pDialog->objectName())) {
            continue;
        }
        const QRect rcDialog = pDialog->frameGeometry();
        if (!rcDialog.intersects(rcMain)) {
            continue;
        }
        pDialog->move(PlaceClearOf(rcMain, rcStartStop, rcDialog.size(), rcDialog.top(), rcScreen));
    }
}

void CTimerDlg::OnHomePage() {
    OpenWebAddress(m_services.rMessageBox, m_services.rLauncher, LoadText(TextId::HomePage), 0);
}

void CTimerDlg::OnLanguageChinese() {
    ChooseLanguage(LanguageChinese);
}

void CTimerDlg::OnLanguageEnglish() {
    ChooseLanguage(LanguageEnglish);
}

void CTimerDlg::ChooseLanguage(int nLanguage) {
    // Stored for the next start; this run keeps its language.
    WriteLanguageSetting(m_services.rRegistry, m_services.rMessageBox, nLanguage);
    m_pMenuMore->SetLanguageChecks(nLanguage);
    ShowMessage(m_services.rMessageBox, TextId::MsgLanguageSet, TextId::CaptionNotice,
                MB_ICONINFORMATION);
}

void CTimerDlg::OnWindowTimer(int nIDEvent) {
    // A tick's ring waits for its new time, so that both reach the screen in one copy. A
    // message box during a tick runs timer events inside this one; the ring is drawn at the
    // end of each, so that it does not wait for the box.
    const bool bHolding = std::exchange(m_bHoldRing, true);
    m_engine.OnTimer(nIDEvent);
    m_bHoldRing = bHolding;
    DrawHeldRing();
}

int CTimerDlg::AskToClose() {
    if (m_engine.IsCountdownTimerOn()) {
        return ShowMessage(m_services.rMessageBox, TextId::MsgCountdownRunning, TextId::CaptionExit,
                           MB_YESNO | MB_ICONINFORMATION);
    }
    if (IsSoundPlaying()) {
        return ShowMessage(m_services.rMessageBox, TextId::MsgSoundPlaying, TextId::CaptionExit,
                           MB_YESNO | MB_ICONINFORMATION);
    }
    return m_services.rMessageBox.Show(
        this, LoadText(TextId::ReallyExit) + ' ' + LoadText(TextId::ProductName),
        LoadText(TextId::CaptionExit), MB_YESNO | MB_ICONINFORMATION);
}

void CTimerDlg::reject() {
    // Escape closes the window, but not from under a side dialog, as it could not behind a
    // modal one.
    if (m_nSideDialogs == 0) {
        QDialog::reject();
    }
}

void CTimerDlg::closeEvent(QCloseEvent* pEvent) {
    // The windows stay usable while a question or side dialog is open: a second close asks
    // nothing more, and one from under a side dialog waits for it.
    if (m_bAskingToClose || m_nSideDialogs != 0) {
        pEvent->ignore();
        return;
    }
    m_bAskingToClose = true;
    const int nAnswer = AskToClose();
    m_bAskingToClose = false;
    if (nAnswer != IDYES) {
        pEvent->ignore();
        return;
    }
    m_engine.StopForClose();
    QDialog::closeEvent(pEvent);
}

void CTimerDlg::paintEvent(QPaintEvent* pEvent) {
    QPainter painter(this);
    if (isMinimized()) {
        const int nSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
        m_hIconApp.paint(&painter, (width() - nSize + 1) / 2, (height() - nSize + 1) / 2, nSize,
                         nSize);
        // Whatever of the ring this paint covered is plain background now.
        if (m_pRing) {
            m_pRing->ForgetShown();
        }
        return;
    }
    // The ring paints only what of it the region holds: none for a label or button in the disc.
    if (m_pRing) {
        m_pRing->Paint(painter, m_engine.PaintAngle(), pEvent->region());
    }
}

QLabel* CTimerDlg::LabelControl(Label label) const {
    return label == Label::Name ? m_stcName : m_stcTime;
}

void CTimerDlg::SetLabelText(Label label, const QString& strText) {
    // The label only marks itself for repainting, which the ring's repaint then takes along.
    LabelControl(label)->setText(strText);
    DrawHeldRing();
}

void CTimerDlg::SetLabelVisible(Label label, bool bVisible) {
    LabelControl(label)->setVisible(bVisible);
}

bool CTimerDlg::IsLabelVisible(Label label) const {
    return !LabelControl(label)->isHidden();
}

void CTimerDlg::DrawRing(float fAngle) {
    if (!m_pRing) {
        return;
    }
    if (m_bHoldRing) {
        m_bRingHeld = true;
        m_fHeldAngle = fAngle;
        return;
    }
    m_pRing->Draw(fAngle);
}

void CTimerDlg::DrawHeldRing() {
    if (m_bRingHeld) {
        m_bRingHeld = false;
        m_pRing->Draw(m_fHeldAngle);
    }
}

void CTimerDlg::ShowIdleLook() {
    ShowLook(false);
}

void CTimerDlg::ShowRunningLook() {
    ShowLook(true);
}

void CTimerDlg::ShowLook(bool bRunning) {
    m_bRunningLook = bRunning;
    for (CPictureButton* pButton : {m_btnStart, m_btnReset, m_btnSettings}) {
        pButton->SetAlternate(bRunning);
    }
    m_btnStart->setToolTip(LoadText(bRunning ? TextId::StopTip : TextId::StartTip));
    m_pMenuMore->SetRunning(bRunning);
    EnableCommands();
}

IRepeatingTimer* CTimerDlg::WindowTimer(int nIDEvent) const {
    switch (nIDEvent) {
        case TIMER_COUNTDOWN:
            return m_pCountdownTimer.get();
        case TIMER_FLASH:
            return m_pFlashTimer.get();
        case TIMER_SOUND_WATCH:
            return m_pSoundWatchTimer.get();
        default:
            return nullptr;
    }
}

bool CTimerDlg::SetWindowTimer(int nIDEvent, int nElapseMs) {
    IRepeatingTimer* pTimer = WindowTimer(nIDEvent);
    return pTimer != nullptr && pTimer->Start(nElapseMs);
}

bool CTimerDlg::KillWindowTimer(int nIDEvent) {
    IRepeatingTimer* pTimer = WindowTimer(nIDEvent);
    if (pTimer == nullptr || !pTimer->IsActive()) {
        return false;
    }
    pTimer->Stop();
    return true;
}

bool CTimerDlg::OpenSound(const QString& strPath) {
    return m_pSound->Open(strPath);
}

void CTimerDlg::PrepareSound(const QString& strPath) {
    // Opening it again at the alert finds it ready, or, should it have been refused, refuses
    // it once more, when the engine listens.
    m_pSound->Open(strPath);
}

void CTimerDlg::CheckSound(const QString& strPath) {
    m_pSound->Check(strPath);
}

void CTimerDlg::ShowSoundWarning(unsigned nTextId, const QString& strFile) {
    m_pMessages->Post(
        nTextId, nTextId == TextId::MsgSoundMuted ? TextId::CaptionNotice : TextId::CaptionError,
        strFile);
}

void CTimerDlg::ShowError(unsigned nMessageId) {
    m_pMessages->Post(nMessageId, TextId::CaptionError, QString());
}

void CTimerDlg::PlaySound() {
    m_pSound->Play();
}

void CTimerDlg::StopSound() {
    m_pSound->Stop();
}

bool CTimerDlg::NextPlayerEvent(long& lEventCode) {
    return m_pSound->NextEvent(lEventCode);
}

bool CTimerDlg::IsSoundPlaying() const {
    return m_pSound && m_pSound->IsPlaying();
}

void CTimerDlg::BeginSlideIn() {
    m_pSlides->Slider().SlideIn();
}

void CTimerDlg::BeginSlideOut() {
    m_pSlides->Slider().SlideOut();
}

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

void CTimerDlg::PlaceWindow(int nLeft, int nTop) {
    SetStaysOnTop(this, false);
    move(nLeft, nTop);
    SizeToOuter(kMainWindowWidth, kMainWindowHeight);
}
