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

#include "countdown/popup_slides.h"
#include "countdown/time_text.h"
#include "countdown/timer_dialogs.h"
#include "display/progress_ring.h"
#include "platform/message_box.h"
#include "platform/window_message.h"
#include "platform/window_system.h"
#include "sound/sound_checker.h"
#include "sound/sound_library.h"
#include "ui/control_font.h"
#include "ui/language.h"
#include "ui/language_setting.h"
#include "ui/message.h"
#include "ui/resources.h"
#include "ui/text_ids.h"
#include "ui/texts.h"
#include "ui/web_links.h"

namespace {

constexpr unsigned kDialogMain = 102;
constexpr unsigned kMenuMore = 173;
constexpr unsigned kIconApp = 5;
constexpr int kMenuOffsetX = 137;
const QSize kButtonIconSize(38, 38);
const QSize kMoreIconSize(18, 38);

// Icon ids of each picture button: normal, under the pointer, greyed out in the running look
// (0: none). The start/stop button shows its stop face while a countdown runs.
struct ButtonPictureIds {
    int nButtonId;
    unsigned nNormal;
    unsigned nHover;
    unsigned nOff;
};
constexpr ButtonPictureIds kButtonPictures[] = {
    {IDC_START_STOP, 144, 156, 0}, {IDC_RESET, 146, 162, 155}, {IDC_SETTINGS, 143, 161, 154},
    {IDC_DONATE, 180, 182, 0},     {IDC_EXIT, 166, 165, 0},    {IDC_MORE, 186, 0, 0},
};
constexpr ButtonPictureIds kStopPictures = {IDC_START_STOP, 145, 160, 0};

QIcon IconOrNone(unsigned nIconId) {
    return nIconId != 0 ? LoadIcon(nIconId) : QIcon();
}

}  // namespace

CTimerDlg::CTimerDlg(TimerServices services, QWidget* pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      CCountdownEngine(services.rMessageBox, services.rClock),
      m_services(std::move(services)),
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

    const auto mapControls = LoadDialogLayout(kDialogMain, this);
    auto control = [&](int nId) { return mapControls.count(nId) ? mapControls.at(nId) : nullptr; };
    m_stcName = qobject_cast<QLabel*>(control(IDC_NAME_LABEL));
    m_stcTime = qobject_cast<QLabel*>(control(IDC_TIME_LABEL));
    m_btnStart = qobject_cast<QPushButton*>(control(IDC_START_STOP));
    m_btnReset = qobject_cast<QPushButton*>(control(IDC_RESET));
    m_btnSettings = qobject_cast<QPushButton*>(control(IDC_SETTINGS));
    m_btnDonate = qobject_cast<QPushButton*>(control(IDC_DONATE));
    m_btnExit = qobject_cast<QPushButton*>(control(IDC_EXIT));
    m_btnHome = qobject_cast<QPushButton*>(control(IDC_HOME));
    m_btnMore = qobject_cast<QPushButton*>(control(IDC_MORE));
    for (QPushButton* pButton :
         {m_btnStart, m_btnReset, m_btnSettings, m_btnDonate, m_btnExit, m_btnHome, m_btnMore}) {
        pButton->setFlat(true);
        pButton->setIconSize(pButton == m_btnMore ? kMoreIconSize : kButtonIconSize);
        pButton->setAttribute(Qt::WA_Hover);
        pButton->installEventFilter(this);
    }
    LoadButtonPictures(mapControls);
    m_btnStart->setDefault(true);
    m_btnStart->setAutoDefault(true);
    // A message may be open when an alert begins; it must leave the alert's window in view.
    MessageBox().KeepClear(this, m_btnStart);

    m_menuMore = LoadMenu(kMenuMore, 0, this);

    connect(m_btnStart, &QPushButton::clicked, this, &CTimerDlg::OnStartStopClicked);
    // The window hears nothing when the user leaves one of the program's other windows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CTimerDlg::UpdateInactive);
    connect(m_btnExit, &QPushButton::clicked, this, &CTimerDlg::OnExit);
    connect(m_btnMore, &QPushButton::clicked, this, &CTimerDlg::OnMore);
    connect(m_btnReset, &QPushButton::clicked, this, &CTimerDlg::OnReset);
    connect(m_btnSettings, &QPushButton::clicked, this, &CTimerDlg::OnSettings);
    connect(m_btnDonate, &QPushButton::clicked, this, &CTimerDlg::OnDonate);
    connect(MenuCommand(ID_MENU_SETTINGS), &QAction::triggered, this, &CTimerDlg::OnSettings);
    connect(MenuCommand(ID_MENU_ABOUT), &QAction::triggered, this, &CTimerDlg::OnAbout);
    connect(MenuCommand(ID_MENU_EXIT), &QAction::triggered, this, &CTimerDlg::OnExit);
    connect(MenuCommand(ID_MENU_HOME_PAGE), &QAction::triggered, this, &CTimerDlg::OnHomePage);
    connect(MenuCommand(ID_MENU_CHINESE), &QAction::triggered, this, &CTimerDlg::OnLanguageChinese);
    connect(MenuCommand(ID_MENU_ENGLISH), &QAction::triggered, this, &CTimerDlg::OnLanguageEnglish);
    // Only the language items carry check marks.
    for (int nId : {ID_MENU_SETTINGS, ID_MENU_HOME_PAGE, ID_MENU_ABOUT, ID_MENU_EXIT}) {
        MenuCommand(nId)->setCheckable(false);
    }
}

void CTimerDlg::OnStartStopClicked() {
    OnStartStop();
}

void CTimerDlg::LoadButtonPictures(const std::map<int, QWidget*>& mapControls) {
    auto pictures = [](const ButtonPictureIds& ids) {
        return CButtonPictures{LoadIcon(ids.nNormal), IconOrNone(ids.nHover), IconOrNone(ids.nOff)};
    };
    for (const ButtonPictureIds& ids : kButtonPictures) {
        if (auto* pButton = qobject_cast<QPushButton*>(mapControls.at(ids.nButtonId))) {
            m_mapPictures[pButton] = pictures(ids);
        }
    }
    m_picStop = pictures(kStopPictures);
}

CTimerDlg::~CTimerDlg() {
    // Serving the slides below runs the event loop; a tick then would run the engine in a
    // window that is going.
    for (IRepeatingTimer* pTimer :
         {m_pCountdownTimer.get(), m_pFlashTimer.get(), m_pSoundWatchTimer.get()}) {
        pTimer->Stop();
    }
    // The slides call into this window until they have stopped.
    m_pSlides.reset();
    // Stops a sound still playing, while the window it reports to is whole.
    m_pPlayer.reset();
    m_pSoundChecker.reset();
}

bool CTimerDlg::OnInitDialog() {
    setWindowIcon(m_hIconApp);
    if (CheckSoundFolder(MessageBox()) != 0) {
        // The set-up goes on, but the program ends as soon as the window would run.
        m_nQuitCode = kExitSoundFolderUnusable;
    }
    CTimerSettings settings;
    if (settings.LoadSettingsFiles(MessageBox()) == 0) {
        return false;
    }
    SetSettings(settings);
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

    for (const auto& [pButton, pictures] : m_mapPictures) {
        pButton->setIcon(pictures.hIcon);
    }

    SetControlFont(m_stcName, 24, LoadText(TextId::LabelFont), 1, false);
    SetControlFont(m_stcTime, 30, LoadText(TextId::LabelFont), 1, false);
    SetMenuChecks(g_nLanguage);

    m_btnReset->setToolTip(LoadText(TextId::ResetTip));
    m_btnSettings->setToolTip(LoadText(TextId::SettingsTip));
    m_btnDonate->setToolTip(LoadText(TextId::DonateTip));
    m_btnExit->setToolTip(LoadText(TextId::ExitTip));
    m_btnMore->setToolTip(LoadText(TextId::MoreTip));

    m_pRing = std::make_unique<CProgressRing>(this);
    m_pRing->InitBackColor();
    EnterIdle();
    m_pRing->Draw(360.0f);
    if (m_services.pfnMakePlayer) {
        m_pPlayer = m_services.pfnMakePlayer(this, [this] { OnPlayerEvent(); });
    }
    m_pSlides = std::make_unique<CPopupSlides>(this, *this);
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
    SetInactive(QApplication::activeWindow() == nullptr);
}

void CTimerDlg::WriteSettings() {
    Settings().WriteSettings();
}

QAction* CTimerDlg::MenuCommand(int nCommandId) const {
    return m_menuMore->findChild<QAction*>(QString::number(nCommandId));
}

void CTimerDlg::SetMenuChecks(int nLanguage) {
    if (nLanguage != LanguageChinese && nLanguage != LanguageEnglish) {
        return;
    }
    MenuCommand(ID_MENU_CHINESE)->setChecked(nLanguage == LanguageChinese);
    MenuCommand(ID_MENU_ENGLISH)->setChecked(nLanguage == LanguageEnglish);
}

QPoint CTimerDlg::MoreMenuPosition() const {
    const QPoint ptBottomLeft = m_btnMore->mapToGlobal(QPoint(0, m_btnMore->height()));
    return ptBottomLeft - QPoint(kMenuOffsetX, 0);
}

void CTimerDlg::OnMore() {
    m_menuMore->exec(MoreMenuPosition());
}

void CTimerDlg::OnExit() {
    // Through the close questions, once the current event is done.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool CTimerDlg::Confirmed(int nResult) {
    if (nResult == -1) {
        ShowMessage(MessageBox(), TextId::MsgCreateWindowFailed, TextId::CaptionError,
                    MB_ICONINFORMATION);
    }
    return nResult == IDOK;
}

void CTimerDlg::OnReset() {
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(Settings().m_strLastTimer, nHour, nMinute, nSecond);
    QString strName = Settings().m_strAlertName;
    if (Confirmed(m_services.rDialogs.RunNewTimer(this, strName, nHour, nMinute, nSecond))) {
        ApplyNewCountdown(strName, nHour, nMinute, nSecond);
    }
}

void CTimerDlg::OnSettings() {
    QString strSoundPath = Settings().m_strSoundPath;
    QString strRepAlert = QString::number(Settings().m_nRepAlert);
    int nAlertType = Settings().m_nAlertType;
    if (Confirmed(m_services.rDialogs.RunSetTimer(this, strSoundPath, strRepAlert, nAlertType))) {
        // Kept in memory; the settings file gets them on a confirmed close.
        CTimerSettings settings = Settings();
        settings.m_strSoundPath = strSoundPath;
        settings.m_nRepAlert = StringToLong(strRepAlert);
        settings.m_nAlertType = nAlertType;
        SetSettings(settings);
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
    for (QPushButton* pButton : {m_btnReset, m_btnSettings, m_btnDonate}) {
        ShowButtonPicture(pButton, pButton->underMouse());
    }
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
    OpenWebAddress(MessageBox(), m_services.rLauncher, LoadText(TextId::HomePage), 0);
}

void CTimerDlg::OnLanguageChinese() {
    ChooseLanguage(LanguageChinese);
}

void CTimerDlg::OnLanguageEnglish() {
    ChooseLanguage(LanguageEnglish);
}

void CTimerDlg::ChooseLanguage(int nLanguage) {
    // Stored for the next start; this run keeps its language.
    WriteLanguageSetting(m_services.rRegistry, MessageBox(), nLanguage);
    SetMenuChecks(nLanguage);
    ShowMessage(MessageBox(), TextId::MsgLanguageSet, TextId::CaptionNotice, MB_ICONINFORMATION);
}

bool CTimerDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    auto* pButton = qobject_cast<QPushButton*>(pWatched);
    if (pButton != nullptr &&
        (pEvent->type() == QEvent::Enter || pEvent->type() == QEvent::Leave)) {
        ShowButtonPicture(pButton, pEvent->type() == QEvent::Enter);
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CTimerDlg::ShowButtonPicture(QPushButton* pButton, bool bHover) {
    const auto it = m_mapPictures.find(pButton);
    if (it == m_mapPictures.end()) {
        return;
    }
    const CButtonPictures& pictures =
        pButton == m_btnStart && m_bRunningLook ? m_picStop : it->second;
    if (m_bRunningLook && !pictures.hIconOff.isNull()) {
        pButton->setIcon(pictures.hIconOff);
    } else if (bHover && pButton->isEnabled() && !pictures.hIconHover.isNull()) {
        pButton->setIcon(pictures.hIconHover);
    } else {
        pButton->setIcon(pictures.hIcon);
    }
    if (pButton == m_btnStart) {
        pButton->setToolTip(LoadText(m_bRunningLook ? TextId::StopTip : TextId::StartTip));
    }
}

bool CTimerDlg::event(QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    if (type == WM_NOTIFY_CLICKED) {
        OnNotifyClicked();
    } else if (type == WM_NOTIFY_SHOWN) {
        OnNotifyShown();
    } else if (type == WM_NOTIFY_HIDDEN) {
        OnNotifyHidden();
    } else {
        return QDialog::event(pEvent);
    }
    return true;
}

void CTimerDlg::OnWindowTimer(int nIDEvent) {
    // A tick's ring waits for its new time, so that both reach the screen in one copy. A
    // message box during a tick runs timer events inside this one; the ring is drawn at the
    // end of each, so that it does not wait for the box.
    const bool bHolding = std::exchange(m_bHoldRing, true);
    OnTimer(nIDEvent);
    m_bHoldRing = bHolding;
    DrawHeldRing();
}

int CTimerDlg::AskToClose() {
    if (CountdownTimer() != 0) {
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
    StopForClose();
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
        m_pRing->Paint(painter, PaintAngle(), pEvent->region());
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
    m_bRunningLook = false;
    for (QPushButton* pButton : {m_btnStart, m_btnReset, m_btnSettings, m_btnDonate}) {
        pButton->setEnabled(true);
        ShowButtonPicture(pButton, pButton->underMouse());
    }
    for (int nId : {ID_MENU_SETTINGS, ID_MENU_CHINESE, ID_MENU_ENGLISH}) {
        MenuCommand(nId)->setEnabled(true);
    }
    EnableCommands();
}

void CTimerDlg::ShowRunningLook() {
    m_bRunningLook = true;
    m_btnReset->setEnabled(false);
    m_btnSettings->setEnabled(false);
    for (QPushButton* pButton : {m_btnStart, m_btnReset, m_btnSettings}) {
        ShowButtonPicture(pButton, pButton->underMouse());
    }
    for (int nId : {ID_MENU_SETTINGS, ID_MENU_CHINESE, ID_MENU_ENGLISH}) {
        MenuCommand(nId)->setEnabled(false);
    }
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

int CTimerDlg::SetWindowTimer(int nIDEvent, int nElapseMs) {
    IRepeatingTimer* pTimer = WindowTimer(nIDEvent);
    return pTimer != nullptr && pTimer->Start(nElapseMs) ? nIDEvent : 0;
}

bool CTimerDlg::KillWindowTimer(int nHandle) {
    IRepeatingTimer* pTimer = WindowTimer(nHandle);
    if (pTimer == nullptr || !pTimer->IsActive()) {
        return false;
    }
    pTimer->Stop();
    return true;
}

bool CTimerDlg::OpenSound(const QString& strPath) {
    return m_pPlayer && m_pPlayer->Open(strPath);
}

void CTimerDlg::PrepareSound(const QString& strPath) {
    // The player opens it on a thread of its own; opening it again at the alert finds it
    // ready, or, should it have been refused, refuses it once more, when the owner listens.
    if (m_pPlayer) {
        m_pPlayer->Open(strPath);
    }
}

void CTimerDlg::CheckSound(const QString& strPath) {
    if (!m_services.pfnCheckSound) {
        return;
    }
    // Its thread is started with the first sound countdown, not with the program.
    if (!m_pSoundChecker) {
        m_pSoundChecker = std::make_unique<CSoundChecker>(
            this, m_services.pfnCheckSound,
            [this](SoundCheck result, const QString& strPath) { OnSoundChecked(result, strPath); });
    }
    m_pSoundChecker->Start(strPath);
}

void CTimerDlg::ShowSoundWarning(unsigned nTextId, const QString& strFile) {
    QueueMessage(nTextId,
                 nTextId == TextId::MsgSoundMuted ? TextId::CaptionNotice : TextId::CaptionError,
                 strFile);
}

void CTimerDlg::ShowError(unsigned nMessageId) {
    QueueMessage(nMessageId, TextId::CaptionError, QString());
}

void CTimerDlg::QueueMessage(unsigned nTextId, unsigned nCaptionId, const QString& strFile) {
    // A message box lets the windows be used while it is open, and so runs the event loop; the
    // engine must finish its step first.
    m_arrMessages.push_back(CQueuedMessage{nTextId, nCaptionId, strFile});
    if (!m_bShowingMessages && m_arrMessages.size() == 1) {
        QMetaObject::invokeMethod(this, &CTimerDlg::ShowQueuedMessages, Qt::QueuedConnection);
    }
}

void CTimerDlg::ShowQueuedMessages() {
    // One box at a time: what comes while one is open follows once it is answered.
    if (m_bShowingMessages) {
        return;
    }
    m_bShowingMessages = true;
    while (!m_arrMessages.empty()) {
        const CQueuedMessage message = m_arrMessages.front();
        m_arrMessages.pop_front();
        QString strText = LoadText(message.nTextId);
        if (strText.contains(QLatin1String("%1"))) {
            strText = strText.arg(QDir::toNativeSeparators(message.strFile));
        }
        MessageBox().Show(nullptr, strText, LoadText(message.nCaptionId), MB_ICONINFORMATION);
    }
    m_bShowingMessages = false;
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
    return m_pPlayer && m_pPlayer->IsPlaying();
}

CSlideWorker* CTimerDlg::BeginSlideIn() {
    return m_pSlides ? m_pSlides->BeginSlideIn() : nullptr;
}

void CTimerDlg::BeginSlideOut() {
    if (m_pSlides) {
        m_pSlides->BeginSlideOut();
    }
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
