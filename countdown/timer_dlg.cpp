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
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QWindow>
#include <cerrno>

#include "app/language.h"
#include "app/language_setting.h"
#include "display/notify_dlg.h"
#include "display/notify_slide.h"
#include "display/progress_ring.h"
#include "display/slide_worker.h"
#include "platform/file_access.h"
#include "platform/message_box.h"
#include "platform/private_profile.h"
#include "platform/registry_store.h"
#include "platform/window_message.h"
#include "sound/music_player.h"
#include "sound/sound_library.h"
#include "ui/control_font.h"
#include "ui/message.h"
#include "ui/resources.h"
#include "ui/text_ids.h"
#include "ui/texts.h"
#include "ui/web_links.h"

namespace {
// Linux keeps only the low byte of an exit status, so the shell sees 65.
constexpr int kExitSoundFolderUnusable = 57665;
constexpr unsigned kDialogMain = 102;
constexpr unsigned kMenuMore = 173;
constexpr int kMenuOffsetX = 137;
const QSize kButtonIconSize(38, 38);
}  // namespace

CTimerDlg::CTimerDlg(IMessageBox& messageBox, QWidget* pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      CCountdownEngine(messageBox),
      m_hIconApp(LoadIcon(5)),
      m_hIconStart(LoadIcon(144)),
      m_hIconStartHover(LoadIcon(156)),
      m_hIconStop(LoadIcon(145)),
      m_hIconStopHover(LoadIcon(160)),
      m_hIconReset(LoadIcon(146)),
      m_hIconResetHover(LoadIcon(162)),
      m_hIconResetOff(LoadIcon(155)),
      m_hIconSettings(LoadIcon(143)),
      m_hIconSettingsHover(LoadIcon(161)),
      m_hIconSettingsOff(LoadIcon(154)),
      m_hIconDonate(LoadIcon(180)),
      m_hIconDonateHover(LoadIcon(182)),
      m_hIconExit(LoadIcon(166)),
      m_hIconExitHover(LoadIcon(165)),
      m_hIconMore(LoadIcon(186)) {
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
        pButton->setIconSize(pButton == m_btnMore ? QSize(18, 38) : kButtonIconSize);
        pButton->setAttribute(Qt::WA_Hover);
        pButton->installEventFilter(this);
    }
    m_btnStart->setDefault(true);
    m_btnStart->setAutoDefault(true);

    m_menuMore = LoadMenu(kMenuMore, 0, this);

    // Member-function pointers named through this class, so that Qt sees QObject members.
    void (CTimerDlg::*pfnStartStop)() = &CTimerDlg::OnStartStop;
    connect(m_btnStart, &QPushButton::clicked, this, pfnStartStop);
    connect(m_btnExit, &QPushButton::clicked, this, &CTimerDlg::OnExit);
    connect(m_btnMore, &QPushButton::clicked, this, &CTimerDlg::OnMore);
    connect(MenuCommand(ID_MENU_EXIT), &QAction::triggered, this, &CTimerDlg::OnExit);
    connect(MenuCommand(ID_MENU_HOME_PAGE), &QAction::triggered, this, &CTimerDlg::OnHomePage);
    connect(MenuCommand(ID_MENU_CHINESE), &QAction::triggered, this, &CTimerDlg::OnLanguageChinese);
    connect(MenuCommand(ID_MENU_ENGLISH), &QAction::triggered, this, &CTimerDlg::OnLanguageEnglish);
    // Only the language items carry check marks.
    for (int nId : {ID_MENU_SETTINGS, ID_MENU_HOME_PAGE, ID_MENU_ABOUT, ID_MENU_EXIT}) {
        MenuCommand(nId)->setCheckable(false);
    }
    // The dialogs these commands open are not built yet.
    for (QWidget* pButton : {static_cast<QWidget*>(m_btnReset), static_cast<QWidget*>(m_btnDonate),
                             static_cast<QWidget*>(m_btnSettings)}) {
        pButton->setProperty("unavailable", true);
    }
    MenuCommand(ID_MENU_ABOUT)->setEnabled(false);
}

CTimerDlg::~CTimerDlg() {
    // Workers may be waiting for this thread to make their step: serve them until they stop.
    for (const auto& pWorker : m_arrWorkers) {
        pWorker->Cancel();
    }
    for (const auto& pWorker : m_arrWorkers) {
        while (!pWorker->IsFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    m_arrWorkers.clear();
    if (m_pPlayer) {
        m_pPlayer->Release();
    }
}

bool CTimerDlg::OnInitDialog() {
    setWindowIcon(m_hIconApp);
    if (CheckSoundFolder(MessageBox()) != 0) {
        // The set-up goes on, but the program ends as soon as the window would run.
        m_nQuitCode = kExitSoundFolderUnusable;
    }
    if (LoadSettingsFiles() == 0) {
        return false;
    }
    setWindowTitle(LoadText(TextId::ProductName));
    SizeToOuter(kMainWindowWidth, kMainWindowHeight);
    if (const QScreen* pScreen = screen()) {
        const QRect rcScreen = pScreen->geometry();
        move((rcScreen.width() - kMainWindowWidth) / 2,
             (rcScreen.height() - kMainWindowHeight) / 2);
    }
    m_btnSettings->hide();
    m_btnExit->hide();
    m_btnHome->hide();

    m_btnDonate->setIcon(m_hIconDonate);
    m_btnSettings->setIcon(m_hIconSettings);
    m_btnStart->setIcon(m_hIconStart);
    m_btnReset->setIcon(m_hIconReset);
    m_btnExit->setIcon(m_hIconExit);
    m_btnMore->setIcon(m_hIconMore);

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
    m_pPlayer = std::make_unique<CMusicPlayer>(this);
    // Owned by this window, so that this modal window does not block clicks on it.
    m_pNotifyDlg = new CNotifyDlg(this);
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
    // The size asked for includes the frame the window manager adds.
    const QRect rcFrame = frameGeometry();
    const QRect rcClient = geometry();
    const int nFrameWidth = isVisible() ? rcFrame.width() - rcClient.width() : 0;
    const int nFrameHeight = isVisible() ? rcFrame.height() - rcClient.height() : 0;
    setFixedSize(nWidth - nFrameWidth, nHeight - nFrameHeight);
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
        m_bInactive = isActiveWindow() ? 0 : 1;
    }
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

void CTimerDlg::OnHomePage() {
    OpenWebAddress(MessageBox(), LoadText(TextId::HomePage), 0);
}

void CTimerDlg::OnLanguageChinese() {
    ChooseLanguage(LanguageChinese);
}

void CTimerDlg::OnLanguageEnglish() {
    ChooseLanguage(LanguageEnglish);
}

void CTimerDlg::ChooseLanguage(int nLanguage) {
    // Stored for the next start; this run keeps its language.
    CRegistryStore registry(CRegistryStore::DefaultFile());
    WriteLanguageSetting(registry, MessageBox(), nLanguage);
    SetMenuChecks(nLanguage);
    ShowMessage(MessageBox(), TextId::MsgLanguageSet, TextId::CaptionNotice, MB_ICONINFORMATION);
}

bool CTimerDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    auto* pButton = qobject_cast<QPushButton*>(pWatched);
    if (pButton != nullptr &&
        (pEvent->type() == QEvent::Enter || pEvent->type() == QEvent::Leave)) {
        ShowHoverPicture(pButton, pEvent->type() == QEvent::Enter);
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CTimerDlg::ShowHoverPicture(QPushButton* pButton, bool bHover) {
    if (pButton == m_btnStart) {
        const bool bIdle = m_bRunning == 0 && !IsSoundPlaying();
        if (bIdle) {
            pButton->setIcon(bHover ? m_hIconStartHover : m_hIconStart);
        } else {
            pButton->setIcon(bHover ? m_hIconStopHover : m_hIconStop);
        }
        pButton->setToolTip(LoadText(bIdle ? TextId::StartTip : TextId::StopTip));
    } else if (!pButton->isEnabled()) {
        return;
    } else if (pButton == m_btnReset) {
        pButton->setIcon(bHover ? m_hIconResetHover : m_hIconReset);
    } else if (pButton == m_btnSettings) {
        pButton->setIcon(bHover ? m_hIconSettingsHover : m_hIconSettings);
    } else if (pButton == m_btnDonate) {
        pButton->setIcon(bHover ? m_hIconDonateHover : m_hIconDonate);
    } else if (pButton == m_btnExit) {
        pButton->setIcon(bHover ? m_hIconExitHover : m_hIconExit);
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

void CTimerDlg::paintEvent(QPaintEvent* pEvent) {
    QPainter painter(this);
    if (isMinimized()) {
        const int nSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
        m_hIconApp.paint(&painter, (width() - nSize + 1) / 2, (height() - nSize + 1) / 2, nSize,
                         nSize);
        return;
    }
    // A label or button repainting inside the disc needs no ring.
    if (m_pRing && pEvent->region().intersects(m_pRing->PaintedRegion())) {
        m_pRing->Paint(painter, PaintAngle());
    }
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
    if (m_pRing) {
        m_pRing->Draw(fAngle);
    }
}

void CTimerDlg::ShowIdleLook() {
    m_btnStart->setIcon(m_btnStart->underMouse() ? m_hIconStartHover : m_hIconStart);
    m_btnStart->setToolTip(LoadText(TextId::StartTip));
    m_btnReset->setIcon(m_hIconReset);
    m_btnSettings->setIcon(m_hIconSettings);
    m_btnDonate->setIcon(m_hIconDonate);
    for (QPushButton* pButton : {m_btnStart, m_btnReset, m_btnSettings, m_btnDonate}) {
        pButton->setEnabled(!pButton->property("unavailable").toBool());
    }
    MenuCommand(ID_MENU_SETTINGS)->setEnabled(!m_btnSettings->property("unavailable").toBool());
    MenuCommand(ID_MENU_CHINESE)->setEnabled(true);
    MenuCommand(ID_MENU_ENGLISH)->setEnabled(true);
}

void CTimerDlg::ShowRunningLook() {
    m_btnStart->setIcon(m_btnStart->underMouse() ? m_hIconStopHover : m_hIconStop);
    m_btnStart->setToolTip(LoadText(TextId::StopTip));
    m_btnReset->setIcon(m_hIconResetOff);
    m_btnSettings->setIcon(m_hIconSettingsOff);
    m_btnReset->setEnabled(false);
    m_btnSettings->setEnabled(false);
    for (int nId : {ID_MENU_SETTINGS, ID_MENU_CHINESE, ID_MENU_ENGLISH}) {
        MenuCommand(nId)->setEnabled(false);
    }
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

CSlideWorker* CTimerDlg::StartWorker(int (*pfnProc)(INotifyHost&, const CSlideWorker&)) {
    if (!m_pNotifyDlg) {
        return nullptr;
    }
    std::erase_if(m_arrWorkers, [](const auto& pWorker) { return pWorker->IsFinished(); });
    m_arrWorkers.push_back(std::make_unique<CSlideWorker>(
        [this, pfnProc](const CSlideWorker& worker) { pfnProc(*this, worker); }));
    return m_arrWorkers.back().get();
}

CSlideWorker* CTimerDlg::BeginSlideIn() {
    return StartWorker(&NotifySlideInProc);
}

void CTimerDlg::BeginSlideOut() {
    StartWorker(&NotifySlideOutProc);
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

void CTimerDlg::PlaceWindow(int nLeft, int nTop, int nWidth, int nHeight) {
    SetTopmost(false);
    move(nLeft, nTop);
    SizeToOuter(nWidth, nHeight);
}

void CTimerDlg::SetTopmost(bool bTopmost) {
    // On the platform window itself: changing the widget's flags would make the window anew,
    // and hiding a dialog ends its modal loop.
    if (QWindow* pWindow = windowHandle()) {
        pWindow->setFlag(Qt::WindowStaysOnTopHint, bTopmost);
    }
}

QRect CTimerDlg::ScreenRect() const {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->geometry() : QRect();
}

QRect CTimerDlg::AvailableRect() const {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect();
}

void CTimerDlg::PrepareSlideIn() {
    m_rcSaved = frameGeometry();
    if (m_bInactive != 0) {
        showMinimized();
    }
    m_pNotifyDlg->m_strName = m_strAlertName;
}

void CTimerDlg::MakeTopmost() {
    SetTopmost(true);
    move(m_rcSaved.topLeft());
}

void CTimerDlg::MovePopup(int nLeft, int nTop) {
    m_pNotifyDlg->move(nLeft, nTop);
    if (!m_pNotifyDlg->isVisible()) {
        m_pNotifyDlg->show();
    }
    m_pNotifyDlg->raise();
    m_pNotifyDlg->repaint();
}

int CTimerDlg::PopupTop() const {
    return m_pNotifyDlg->geometry().top();
}

void CTimerDlg::Report(QEvent::Type type) {
    QCoreApplication::postEvent(this, new QEvent(type));
}
