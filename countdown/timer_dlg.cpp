#include "countdown/timer_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QWindow>
#include <utility>

#include "core/sound_library.h"
#include "core/time_text.h"
#include "countdown/message_queue.h"
#include "countdown/popup_slides.h"
#include "countdown/timer_dialogs.h"
#include "display/announcer.h"
#include "display/notify_slider.h"
#include "display/progress_ring.h"
#include "display/time_digits.h"
#include "platform/desktop_notifier.h"
#include "platform/message_box.h"
#include "platform/spare_memory.h"
#include "platform/window_system.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/control_font.h"
#include "ui/dialog_placement.h"
#include "ui/message.h"
#include "ui/picture_button.h"
#include "ui/resources.h"

namespace {

constexpr unsigned kDialogMain = 102;
constexpr unsigned kIconApp = 5;

}  // namespace

CTimerDlg::CTimerDlg(TimerServices services, QWidget* pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_services(std::move(services)),
      m_sound(m_engine, m_services.pfnMakePlayer, m_services.soundCheck, m_services.pfnMakeTimer),
      m_engine(*this, m_sound, m_services.rClock, HoldingRingAtTicks()),
      m_pMessages(new CMessageQueue(m_services.rMessageBox, this)),
      m_controls(kDialogMain, LoadDialogLayout(kDialogMain, this)),
      m_buttons(m_controls),
      m_hIconApp(LoadIcon(kIconApp)) {
    setObjectName(QString::number(kDialogMain));
    // The ring's corners and the inner disc share one plain background.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    setPalette(palette);
    m_pRing = std::make_unique<CProgressRing>(this);
    m_pRing->InitBackColor();
    m_pAnnouncer = new CAnnouncer(this);

    // A module whose layout lacks a control of the window would leave it without a way to
    // start, stop or leave; the window is refused then, and says why as it opens.
    m_stcName = m_controls.Require<QLabel>(IDC_NAME_LABEL);
    m_stcTime = m_controls.Require<QLabel>(IDC_TIME_LABEL);
    if (m_stcTime != nullptr) {
        m_pTimeDigits = new CTimeDigits(m_stcTime);
    }
    m_pMenuMore =
        new CMoreMenu(this, m_services.rRegistry, m_services.rMessageBox, m_services.rLauncher);
    m_strLayoutFault = (m_controls.MissingText() + ' ' + m_pMenuMore->MissingText()).trimmed();
    if (!m_strLayoutFault.isEmpty()) {
        return;
    }
    m_buttons.SetUp();
    // A message may be open when an alert begins; it must leave the alert's window in view.
    m_services.rMessageBox.KeepClear(this, m_buttons.m_btnStart);

    connect(m_buttons.m_btnStart, &QPushButton::clicked, this, [this] { m_engine.OnStartStop(); });
    connect(&m_engine, &CCountdownEngine::AlertBegan, this, &CTimerDlg::MakeWayForAlert);
    connect(&m_engine, &CCountdownEngine::AlertSoundStarted, this,
            &CTimerDlg::ComeBackForAlertSound);
    // The window hears nothing when the user leaves one of the program's other windows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CTimerDlg::UpdateInactive);
    connect(m_buttons.m_btnExit, &QPushButton::clicked, this, &CTimerDlg::OnExit);
    connect(m_buttons.m_btnMore, &QPushButton::clicked, this, &CTimerDlg::OnMore);
    connect(m_buttons.m_btnReset, &QPushButton::clicked, this, &CTimerDlg::OnReset);
    connect(m_buttons.m_btnSettings, &QPushButton::clicked, this, &CTimerDlg::OnSettings);
    connect(m_buttons.m_btnDonate, &QPushButton::clicked, this, &CTimerDlg::OnDonate);
    auto command = [this](int nId) { return m_pMenuMore->Command(nId); };
    connect(command(ID_MENU_SETTINGS), &QAction::triggered, this, &CTimerDlg::OnSettings);
    connect(command(ID_MENU_ABOUT), &QAction::triggered, this, &CTimerDlg::OnAbout);
    connect(command(ID_MENU_EXIT), &QAction::triggered, this, &CTimerDlg::OnExit);
    connect(command(ID_MENU_PAUSE), &QAction::triggered, this,
            [this] { m_engine.OnPauseResume(); });
    connect(command(ID_MENU_SNOOZE), &QAction::triggered, this, [this] { m_engine.Snooze(); });
    connect(&m_services.rNotifier, &IDesktopNotifier::ActionInvoked, this,
            &CTimerDlg::OnNoticeAction);
    // However it ends, by a close, Escape or the program's own request, the window takes its
    // messages with it: a box left open would keep the process alive with nothing to show.
    connect(this, &QDialog::finished, this, [this] {
        m_bReady = false;
        m_pMessages->DropAll();
    });
}

CTimerDlg::~CTimerDlg() = default;

bool CTimerDlg::OnInitDialog() {
    if (!m_strLayoutFault.isEmpty()) {
        qCritical("%s", qUtf8Printable(m_strLayoutFault));
        ShowMessage(m_services.rMessageBox, TextId::MsgCreateWindowFailed, TextId::CaptionError,
                    MB_ICONINFORMATION);
        m_nQuitCode = kExitLayoutUnusable;
        return false;
    }
    setWindowIcon(m_hIconApp);
    if (const int nSoundFolder = CheckSoundFolder(); nSoundFolder != 0) {
        ShowMessage(m_services.rMessageBox, SoundFolderMessage(nSoundFolder), TextId::CaptionError,
                    MB_ICONINFORMATION);
        // The set-up goes on, but the program ends as soon as the window would run.
        m_nQuitCode = kExitSoundFolderUnusable;
    }
    CTimerSettings settings;
    if (const std::optional<FileFault> fault = settings.LoadSettingsFiles()) {
        ShowFileMessage(m_services.rMessageBox, fault->nMessageId, TextId::CaptionError,
                        MB_ICONINFORMATION, fault->strFile);
        return false;
    }
    m_engine.SetSettings(settings);
    setWindowTitle(LoadText(TextId::ProductName));
    SizeToOuterDevicePixels(this, QSize(kMainWindowWidth, kMainWindowHeight));
    // The primary screen may lie anywhere on the desktop, not only at its origin.
    if (const QRect rcScreen = PrimaryScreenRect(); !rcScreen.isEmpty()) {
        move(rcScreen.x() + (rcScreen.width() - kMainWindowWidth) / 2,
             rcScreen.y() + (rcScreen.height() - kMainWindowHeight) / 2);
    }
    SetControlFont(m_stcName, 24, LoadText(TextId::LabelFont), 1, false);
    SetControlFont(m_stcTime, 30, LoadText(TextId::LabelFont), 1, false);
    m_pMenuMore->SetLanguageChecks(g_nLanguage);

    m_engine.EnterIdle();
    m_pSlides =
        std::make_unique<CPopupSlides>(this, m_engine, m_services.rClock, m_services.pfnMakeTimer);
    // A window asked to end (its sound folder unusable) closes before it runs, and never counts
    // down: the popup and the player it would alert with are not to be relied on.
    if (m_nQuitCode == 0) {
        m_bReady = true;
        emit Ready();
    }
    return true;
}

int CTimerDlg::DoModal() {
    // A window whose settings files may not be used, or that has been asked to end, closes at
    // once: without them it could neither show nor keep a countdown.
    if (!OnInitDialog() || m_nQuitCode != 0) {
        return QDialog::Rejected;
    }
    ShowWithKnownFrame(this);
    SizeToOuterDevicePixels(this, QSize(kMainWindowWidth, kMainWindowHeight));
    // Not exec: a modal window would tell the window manager it was a dialog of some parent,
    // and would block clicks on the popup, which is a window of its own.
    return RunWithoutBlocking(*this);
}

void CTimerDlg::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    WatchNativeWindow();
    SizeToOuterDevicePixels(this, QSize(kMainWindowWidth, kMainWindowHeight));
    m_buttons.m_btnStart->setFocus();
}

void CTimerDlg::moveEvent(QMoveEvent* pEvent) {
    QDialog::moveEvent(pEvent);
    // The window manager reports its frame only after the window is shown; keep the outer size.
    if (isVisible()) {
        SizeToOuterDevicePixels(this, QSize(kMainWindowWidth, kMainWindowHeight));
    }
}

void CTimerDlg::changeEvent(QEvent* pEvent) {
    QDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange) {
        UpdateInactive();
    } else if (pEvent->type() == QEvent::WindowStateChange) {
        // The restore's expose may come before its new state; whichever is last repaints.
        RepaintWhole();
    }
}

void CTimerDlg::WatchNativeWindow() {
    QWindow* pWindow = windowHandle();
    if (pWindow == nullptr || pWindow == m_pNativeWindow) {
        return;
    }
    m_pNativeWindow = pWindow;
    pWindow->installEventFilter(this);
    connect(pWindow, &QWindow::screenChanged, this, &CTimerDlg::RepaintWhole);
}

bool CTimerDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Marked before Qt paints what the expose names, so that the whole window goes in that pass.
    if (pWatched == m_pNativeWindow && pEvent->type() == QEvent::Expose &&
        m_pNativeWindow->isExposed()) {
        RepaintWhole();
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CTimerDlg::RepaintWhole() {
    m_pRing->ForgetShown();
    update();
}

void CTimerDlg::UpdateInactive() {
    // A side dialog or message box of ours in front leaves the window usable beside it: the
    // user is with the program, which an alert neither minimizes nor needs to bring forward.
    m_engine.SetInactive(!IsProgramActive());
}

QPoint CTimerDlg::MoreMenuPosition() const {
    return CMoreMenu::PositionBelow(m_buttons.m_btnMore);
}

void CTimerDlg::OnMore() {
    m_pMenuMore->ExecBelow(m_buttons.m_btnMore, m_buttons.MorePressedByKey());
}

void CTimerDlg::OnExit() {
    // Through the close questions, once the current event is done.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CTimerDlg::SayUnbuilt(bool bUnbuilt) {
    if (bUnbuilt) {
        ShowMessage(m_services.rMessageBox, TextId::MsgCreateWindowFailed, TextId::CaptionError,
                    MB_ICONINFORMATION);
    }
}

void CTimerDlg::OnReset() {
    CountdownChoice current{m_engine.Settings().m_strAlertName};
    ParseTimeText(m_engine.Settings().m_strLastTimer, current.nHour, current.nMinute,
                  current.nSecond);
    const DialogOutcome<CountdownChoice> outcome =
        m_services.rDialogs.RunNewTimer(this, current, m_engine.Settings().m_recent.Entries());
    SayUnbuilt(outcome.bUnbuilt);
    if (const std::optional<CountdownChoice>& chosen = outcome.confirmed) {
        m_engine.ApplyNewCountdown(chosen->strName, chosen->nHour, chosen->nMinute,
                                   chosen->nSecond);
    }
}

void CTimerDlg::OnSettings() {
    CTimerSettings settings = m_engine.Settings();
    const DialogOutcome<AlertChoice> outcome = m_services.rDialogs.RunSetTimer(
        this,
        AlertChoice{settings.m_strSoundPath, settings.m_nRepAlert == 1, settings.m_nAlertType});
    SayUnbuilt(outcome.bUnbuilt);
    if (const std::optional<AlertChoice>& chosen = outcome.confirmed) {
        // Kept in memory; the settings file gets them on a confirmed close.
        settings.m_strSoundPath = chosen->strSoundPath;
        settings.m_nRepAlert = chosen->bRepeat ? 1 : 0;
        settings.m_nAlertType = chosen->nAlertType;
        m_engine.SetSettings(settings);
    }
}

void CTimerDlg::OnDonate() {
    SayUnbuilt(!RunBeside(&ITimerDialogs::RunPay));
}

void CTimerDlg::OnAbout() {
    SayUnbuilt(!RunBeside(&ITimerDialogs::RunAbout));
}

bool CTimerDlg::RunBeside(bool (ITimerDialogs::*pfnRun)(QWidget*)) {
    ++m_nSideDialogs;
    EnableCommands();
    const bool bBuilt = (m_services.rDialogs.*pfnRun)(this);
    --m_nSideDialogs;
    EnableCommands();
    return bBuilt;
}

void CTimerDlg::EnableCommands() {
    m_buttons.ShowLook(m_bRunningLook, m_nSideDialogs != 0);
}

void CTimerDlg::MakeWayForAlert() {
    // Asked again now rather than taken from the last change Qt saw, which may lag behind the
    // window manager's.
    UpdateInactive();
    // A screen that shrank or went away since may have left the window where nobody sees it.
    BringWithinReach(this);
    // The About and donation dialogs stay open, but move off the window, so that its blinking
    // and its start/stop button are seen. The entry and alert settings cannot be open here:
    // their commands wait for idle.
    MoveDialogsClearOf(this, m_buttons.m_btnStart, {QStringLiteral("132"), QStringLiteral("183")});
    m_pMenuMore->SetCommandState(false, false, true);
}

RepeatingTimerFactory CTimerDlg::HoldingRingAtTicks() {
    // A tick's ring waits for its new time, so that both reach the screen in one copy. A
    // message box during a tick runs timer events inside this one; the ring is drawn at the
    // end of each, so that it does not wait for the box.
    return [this](int nTimerId, std::function<void()> fnTick) {
        return m_services.pfnMakeTimer(nTimerId, [this, fnTick = std::move(fnTick)] {
            m_pRing->Hold();
            fnTick();
            m_pRing->Release();
        });
    };
}

int CTimerDlg::AskToClose() {
    if (m_engine.IsCountdownTimerOn() || m_engine.IsPaused()) {
        return ShowMessage(m_services.rMessageBox, TextId::MsgCountdownRunning, TextId::CaptionExit,
                           MB_YESNO | MB_ICONINFORMATION);
    }
    if (m_sound.IsSoundPlaying()) {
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
    WriteSettings();
    if (m_bSettingsUnsaved) {
        // The window stays, so that the user can make room and close again, or end without
        // saving by Escape; nothing of the countdown or the settings is lost unsaid.
        ShowSaveFailure();
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

void CTimerDlg::WriteSettings() {
    m_strSaveFailure.clear();
    m_bSettingsUnsaved = !m_engine.Settings().WriteSettings(&m_strSaveFailure);
    m_nQuitCode = m_bSettingsUnsaved ? kExitSettingsUnsaved : 0;
}

void CTimerDlg::ShowSaveFailure() {
    const QString strWhy =
        m_strSaveFailure.isEmpty() ? LoadText(TextId::MsgUnknownError) : m_strSaveFailure;
    m_services.rMessageBox.Show(
        this,
        LoadText(TextId::MsgSaveFailed)
            .arg(QDir::toNativeSeparators(
                     QFileInfo(QString::fromLatin1(kSettingsFile)).absoluteFilePath()),
                 strWhy),
        LoadText(TextId::CaptionError), MB_OK | MB_ICONINFORMATION);
}

void CTimerDlg::paintEvent(QPaintEvent* pEvent) {
    if (!std::exchange(m_bPaintedOnce, true)) {
        // Qt's pixmap cache ages what it holds on a 30-second timer, started by the pictures
        // of the window's first showing (its icon among them) and again by any button's later
        // paint. Emptied once that is on screen, and kept empty, the cache never runs its
        // timer, and an idle window is woken by nothing; the buttons' few pictures are drawn
        // afresh on the rare paint that needs them. What the start-up used and freed goes back
        // to the system then too.
        QMetaObject::invokeMethod(
            this,
            [] {
                QPixmapCache::setCacheLimit(0);
                QPixmapCache::clear();
                ReturnSpareMemory();
            },
            Qt::QueuedConnection);
    }
    // Painted the same minimized or not: a minimized X11 window shows nothing of its inside,
    // and what is painted then is what it shows when it comes back, whose first expose may
    // come while Qt still takes it for minimized.
    QPainter painter(this);
    // The ring paints only what of it the region holds: none for a label or button in the disc.
    // It shows what its last Draw showed: during a notification alert the empty ring of the
    // last tick, which the engine's idle-looking state would take for a full one.
    m_pRing->Paint(painter, m_pRing->DrawnAngle(), pEvent->region());
}

QLabel* CTimerDlg::LabelControl(Label label) const {
    return label == Label::Name ? m_stcName : m_stcTime;
}

void CTimerDlg::SetLabelText(Label label, const QString& strText) {
    // The label only marks itself for repainting, which the ring's repaint then takes along.
    if (label == Label::Time) {
        m_pTimeDigits->SetText(strText);
    } else {
        LabelControl(label)->setText(strText);
    }
    m_pRing->DrawHeld();
}

void CTimerDlg::SetLabelVisible(Label label, bool bVisible) {
    LabelControl(label)->setVisible(bVisible);
}

void CTimerDlg::SetLabelTip(Label label, const QString& strTip) {
    LabelControl(label)->setToolTip(strTip);
}

bool CTimerDlg::IsLabelVisible(Label label) const {
    return !LabelControl(label)->isHidden();
}

void CTimerDlg::DrawRing(float fAngle) {
    m_pRing->Draw(fAngle);
}

void CTimerDlg::ShowIdleLook() {
    ShowLook(false);
}

void CTimerDlg::ShowRunningLook() {
    // A countdown started from the command line is seen to run, wherever the window was left.
    BringWithinReach(this);
    ShowLook(true);
}

void CTimerDlg::ShowPaused(bool bPaused) {
    m_stcTime->setEnabled(!bPaused);
    // Greyed digits say nothing to a screen reader; the menu's word for the pause does.
    m_stcTime->setAccessibleDescription(bPaused ? LoadText(TextId::MenuPause) : QString());
    m_pMenuMore->SetCommandState(true, bPaused, false);
}

void CTimerDlg::keyPressEvent(QKeyEvent* pEvent) {
    // P pauses and resumes, S snoozes an alert, T tells a screen reader the name and the time;
    // Space stays with the focused button.
    const bool bPlain = pEvent->modifiers() == Qt::NoModifier;
    if (bPlain && pEvent->key() == Qt::Key_P) {
        m_engine.OnPauseResume();
    } else if (bPlain && pEvent->key() == Qt::Key_S) {
        m_engine.Snooze();
    } else if (bPlain && pEvent->key() == Qt::Key_T) {
        m_engine.TellStatus();
    } else {
        QDialog::keyPressEvent(pEvent);
    }
}

void CTimerDlg::ShowLook(bool bRunning) {
    // Raised above the user's work for an alert, the window goes back among the others once it
    // is over.
    if (std::exchange(m_bRaisedForAlert, false)) {
        SetStaysOnTop(this, false);
    }
    m_bRunningLook = bRunning;
    m_pMenuMore->SetRunning(bRunning);
    m_pMenuMore->SetCommandState(bRunning, false, false);
    EnableCommands();
}

void CTimerDlg::ShowSoundWarning(unsigned nTextId, const QString& strFile) {
    m_pMessages->Post(
        nTextId, nTextId == TextId::MsgSoundMuted ? TextId::CaptionNotice : TextId::CaptionError,
        strFile);
}

void CTimerDlg::ShowError(unsigned nMessageId) {
    m_pMessages->Post(nMessageId, TextId::CaptionError, QString());
}

void CTimerDlg::Announce(const QString& strText) {
    m_pAnnouncer->Announce(strText);
}

void CTimerDlg::BeginSlideIn() {
    m_pSlides->Slider().SlideIn();
}

void CTimerDlg::BeginSlideOut() {
    m_pSlides->Slider().SlideOut();
}

void CTimerDlg::ComeBackForAlertSound() {
    if (isMinimized()) {
        ShowWindowNormal();
    }
    if (m_engine.IsInactive()) {
        BringToForeground();
    }
}

void CTimerDlg::ShowWindowNormal() {
    // The alert brings the window back where it is seen, but the keys stay with the window the
    // user types in: a key meant for it must not stop, restart or snooze the alert unseen.
    if (m_engine.IsInactive()) {
        ShowNormalWithoutFocus(this);
    } else {
        showNormal();
    }
}

void CTimerDlg::BringToForeground() {
    // Asked for only while the user is in another program, whose keys stay there.
    m_bRaisedForAlert = true;
    RaiseWithoutFocus(this);
}

void CTimerDlg::ComeForward(const QString& strStartupId, const QString& strActivationToken) {
    // Started again, most likely to find the window, which a screen gone may have left unseen.
    BringWithinReach(this);
    ActivateForLaunch(this, strStartupId, strActivationToken);
}

void CTimerDlg::PostAlertNotice(unsigned nWhyTextId, const QString& strFile, bool bAlerting) {
    IDesktopNotifier::Notice notice;
    notice.strSummary = m_engine.Settings().m_strAlertName;
    QStringList arrLines;
    if (const QDateTime dtBegan = m_engine.AlertBeganAt(); dtBegan.isValid()) {
        arrLines << LoadText(TextId::TimeWasUpAt).arg(TimeOfDayText(dtBegan.time()));
    }
    if (nWhyTextId != 0) {
        arrLines << LoadTextWithFile(nWhyTextId, strFile);
    }
    // Servers that read the body as markup take only these three as its own; a quote or an
    // apostrophe left as it is reads the same on the servers that do not.
    notice.strBody = arrLines.join('\n')
                         .replace('&', QLatin1String("&amp;"))
                         .replace('<', QLatin1String("&lt;"))
                         .replace('>', QLatin1String("&gt;"));
    notice.actions = QStringList{QStringLiteral("default"), LoadText(TextId::ProductName)};
    if (bAlerting) {
        notice.actions << QStringLiteral("stop") << LoadText(TextId::NoticeStop)
                       << QStringLiteral("snooze") << LoadText(TextId::NoticeSnooze);
    }
    // An alert is shown under Do Not Disturb and kept until it is dealt with; the word of one
    // that is over may wait in the list.
    notice.bCritical = bAlerting;
    m_services.rNotifier.Show(notice);
}

void CTimerDlg::WithdrawAlertNotice() {
    m_services.rNotifier.Withdraw();
}

bool CTimerDlg::CanPlacePopup() const {
    return CanPlaceWindows();
}

void CTimerDlg::OnNoticeAction(const QString& strKey, const QString& strToken) {
    if (strKey == QLatin1String("stop")) {
        m_engine.OnNoticeStop();
    } else if (strKey == QLatin1String("snooze")) {
        m_engine.OnNoticeSnooze();
    } else if (strKey == QLatin1String("default")) {
        // The server's token is a Wayland activation token or, for an X11 window, a startup id.
        ActivateForLaunch(this, strToken, strToken);
    }
}

void CTimerDlg::PlaceWindow(const QPoint& ptTopLeft) {
    SetStaysOnTop(this, false);
    move(ptTopLeft);
    SizeToOuterDevicePixels(this, QSize(kMainWindowWidth, kMainWindowHeight));
}
