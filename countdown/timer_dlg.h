#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <memory>

#include "core/countdown_engine.h"
#include "core/countdown_view.h"
#include "countdown/alert_sound.h"
#include "countdown/main_buttons.h"
#include "countdown/more_menu.h"
#include "countdown/timer_services.h"
#include "ui/layout_controls.h"

class CAnnouncer;
class CPictureButton;
class CMessageQueue;
class CPopupSlides;
class CProgressRing;
class CTimeDigits;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWindow;

// Control and command ids of the main window and its menu.
constexpr int IDC_TIME_LABEL = 1006;
constexpr int IDC_NAME_LABEL = 1020;

// The window's outer size, frame included.
constexpr int kMainWindowWidth = 390;
constexpr int kMainWindowHeight = 410;

// Linux keeps only the low byte of an exit status, so the shell sees 65.
constexpr int kExitSoundFolderUnusable = 57665;
// The language module's layout of the window lacks one of its controls (EX_CONFIG).
constexpr int kExitLayoutUnusable = 78;
// The window ended after a save of the settings file had failed (EX_CANTCREAT).
constexpr int kExitSettingsUnsaved = 73;

// The main countdown window: the ring with the countdown's name and time inside it, the picture
// buttons and the more menu. It owns the countdown engine and is its view: the engine's outputs
// go to the ring, the player, the popup and the settings file.
class CTimerDlg : public QDialog, public ICountdownView {
    Q_OBJECT

  public:
    explicit CTimerDlg(TimerServices services, QWidget* pParent = nullptr);
    ~CTimerDlg() override;

    // Checks the sound folder and the settings files and sets the window up; false when the
    // settings files may not be used, after a message.
    bool OnInitDialog();
    int DoModal();
    // The exit code the window asked the program to end with, 0 when none.
    int QuitCode() const { return m_nQuitCode; }
    // Set up and open: commands from later starts may act on it.
    bool IsReady() const { return m_bReady; }

    CCountdownEngine& Engine() { return m_engine; }
    const CCountdownEngine& Engine() const { return m_engine; }

    void OnMore();
    void OnExit();
    void OnReset();
    void OnSettings();
    void OnDonate();
    void OnAbout();

    // Escape, as QDialog's own slot, which stays open to every caller.
    void reject() override;

    QMenu* MoreMenu() const { return m_pMenuMore->Menu(); }

  signals:
    // Once, when the set-up is done and the window will open: a command the start brought
    // may act from then on.
    void Ready();

  public:
    // Where the more menu opens, in screen coordinates.
    QPoint MoreMenuPosition() const;

  protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  public:
    // The engine's view.
    void SetLabelText(Label label, const QString& strText) override;
    void SetLabelVisible(Label label, bool bVisible) override;
    bool IsLabelVisible(Label label) const override;
    void SetLabelTip(Label label, const QString& strTip) override;
    void DrawRing(float fAngle) override;
    void ShowIdleLook() override;
    void ShowRunningLook() override;
    void ShowPaused(bool bPaused) override;
    void BeginSlideIn() override;
    void BeginSlideOut() override;
    // A later start of the program brings the window forward with what its launcher gave it.
    void ComeForward(const QString& strStartupId, const QString& strActivationToken);
    void PostAlertNotice(unsigned nWhyTextId, const QString& strFile, bool bAlerting) override;
    void WithdrawAlertNotice() override;
    bool CanPlacePopup() const override;
    void ShowSoundWarning(unsigned nTextId, const QString& strFile) override;
    void ShowError(unsigned nMessageId) override;
    void Announce(const QString& strText) override;

    // Puts the window back at that place with its usual size, out of the topmost band.
    void PlaceWindow(const QPoint& ptTopLeft);

  private:
    // At the alert: a side dialog open on top of the window moves beside it, so that the alert
    // is seen and can be stopped.
    void MakeWayForAlert();
    // As the alert's sound starts: a minimized window comes back, and one the user is not in
    // comes forward.
    void ComeBackForAlertSound();
    void ShowWindowNormal();
    void BringToForeground();
    // Saves the settings file, and keeps why it failed for the close.
    void WriteSettings();
    // The picture on screen may be anything after the window was away from it or changed
    // screens: all of it is painted again, at once, as it stands.
    void RepaintWhole();
    // Follows the native window Qt made for this one: its exposes and its changes of screen.
    void WatchNativeWindow();
    void UpdateInactive();
    QLabel* LabelControl(Label label) const;
    void ShowLook(bool bRunning);
    // Runs a side dialog that leaves the start/stop button usable; the other commands wait
    // until it is closed, as they would behind a modal one.
    bool RunBeside(bool (ITimerDialogs::*pfnRun)(QWidget*));
    void EnableCommands();
    // Message 17 for a dialog that could not be built.
    void SayUnbuilt(bool bUnbuilt);
    int AskToClose();
    void ShowSaveFailure();
    // The engine's timers, each of whose ticks draws the ring once, with its new time.
    RepeatingTimerFactory HoldingRingAtTicks();
    // An action the user chose on the desktop's notice of the alert.
    void OnNoticeAction(const QString& strKey, const QString& strToken);

    TimerServices m_services;
    // Made before the engine, which plays through it; it reports to the engine only from the
    // event loop.
    CAlertSound m_sound;
    CCountdownEngine m_engine;

    std::unique_ptr<CProgressRing> m_pRing;
    CMessageQueue* m_pMessages = nullptr;
    // The window's layout from the language module, and what of it the window needs.
    CRequiredControls m_controls;
    CMainButtons m_buttons;
    // A close question is open: the close box clicked again asks nothing more.
    bool m_bAskingToClose = false;
    int m_nSideDialogs = 0;  // side dialogs open beside the window

    QIcon m_hIconApp;
    bool m_bRunningLook = false;
    // Put into the topmost band for the alert of a user in another program.
    bool m_bRaisedForAlert = false;
    bool m_bPaintedOnce = false;
    QPointer<QWindow> m_pNativeWindow;  // the one WatchNativeWindow follows
    // What the language module's layout of the window lacks; empty when it is whole.
    QString m_strLayoutFault;

    CMoreMenu* m_pMenuMore = nullptr;
    // Made after the engine, which it reports to, and so gone before it.
    std::unique_ptr<CPopupSlides> m_pSlides;

    QLabel* m_stcName = nullptr;
    QLabel* m_stcTime = nullptr;
    // Paints the time label, and repaints of each new time only what changed.
    CTimeDigits* m_pTimeDigits = nullptr;
    CAnnouncer* m_pAnnouncer = nullptr;

    int m_nQuitCode = 0;
    bool m_bReady = false;
    // The last save of the settings file failed, and why; a close then keeps the window open.
    bool m_bSettingsUnsaved = false;
    QString m_strSaveFailure;
};
