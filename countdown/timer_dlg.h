#pragma once

#include <QDialog>
#include <QIcon>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "countdown/countdown_engine.h"
#include "display/notify_host.h"

class CMusicPlayer;
class CNotifyDlg;
class CProgressRing;
class CSlideWorker;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

// Command ids of the main window and its menu.
constexpr int IDC_START_STOP = 1014;
constexpr int IDC_RESET = 1013;
constexpr int IDC_SETTINGS = 1002;
constexpr int IDC_DONATE = 1003;
constexpr int IDC_EXIT = 1004;
constexpr int IDC_HOME = 1005;
constexpr int IDC_MORE = 1008;
constexpr int ID_MENU_SETTINGS = 32775;
constexpr int ID_MENU_HOME_PAGE = 32776;
constexpr int ID_MENU_ABOUT = 32777;
constexpr int ID_MENU_EXIT = 32778;
constexpr int ID_MENU_CHINESE = 32784;
constexpr int ID_MENU_ENGLISH = 32785;

// The main countdown window: the ring with the countdown's name and time inside it, the picture
// buttons and the more menu. It hosts the countdown engine and wires the engine's outputs to
// the ring, the player, the popup and the settings file.
class CTimerDlg : public QDialog, public CCountdownEngine, public INotifyHost {
    Q_OBJECT

  public:
    explicit CTimerDlg(IMessageBox& messageBox, QWidget* pParent = nullptr);
    ~CTimerDlg() override;

    // Checks the sound folder and the settings files and sets the window up; false when the
    // settings files may not be used, after a message.
    bool OnInitDialog();
    int DoModal();
    // The exit code the window asked the program to end with, 0 when none.
    int QuitCode() const { return m_nQuitCode; }

    int LoadSettingsFiles();
    void InitSettings(bool bDefaults);
    void ReadSettings();
    void WriteSettings() override;
    void WriteSoundNameFile();

    void OnMore();
    void OnExit();
    void OnHomePage();
    void OnLanguageChinese();
    void OnLanguageEnglish();

    QMenu* MoreMenu() const { return m_menuMore; }
    // Where the more menu opens, in screen coordinates.
    QPoint MoreMenuPosition() const;

  protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;

    // Engine outputs.
    void SetLabelText(int nLabelId, const QString& strText) override;
    void SetLabelVisible(int nLabelId, bool bVisible) override;
    bool IsLabelVisible(int nLabelId) const override;
    void DrawRing(float fAngle) override;
    void ShowIdleLook() override;
    void ShowRunningLook() override;
    int SetWindowTimer(int nIDEvent, int nElapseMs) override;
    bool KillWindowTimer(int nHandle) override;
    void OpenSound(const QString& strPath) override;
    void PlaySound() override;
    void StopSound() override;
    bool NextPlayerEvent(long& lEventCode) override;
    bool IsSoundPlaying() const override;
    CSlideWorker* BeginSlideIn() override;
    void BeginSlideOut() override;
    bool IsWindowMinimized() const override;
    void ShowWindowNormal() override;
    void BringToForeground() override;
    void PlaceWindow(int nLeft, int nTop, int nWidth, int nHeight) override;

    // What the popup's slide workers use of this window.
    QObject* HostObject() override { return this; }
    QRect ScreenRect() const override;
    QRect AvailableRect() const override;
    void PrepareSlideIn() override;
    void MakeTopmost() override;
    void MovePopup(int nLeft, int nTop) override;
    int PopupTop() const override;
    void Report(QEvent::Type type) override;
    std::mutex& SlideLock() override { return m_slideMutex; }

  private:
    QLabel* Label(int nLabelId) const;
    QAction* MenuCommand(int nCommandId) const;
    void SetMenuChecks(int nLanguage);
    void ChooseLanguage(int nLanguage);
    void ShowHoverPicture(QPushButton* pButton, bool bHover);
    // Shows message 15 or 16 for a file that may not be used; false when there is none to show.
    bool ReportFileAccessError(int nAccess);
    int AskToClose();
    CSlideWorker* StartWorker(int (*pfnProc)(INotifyHost&, const CSlideWorker&));
    void SizeToOuter(int nWidth, int nHeight);
    void SetTopmost(bool bTopmost);

    QString m_strRepAlertKey;
    QString m_strSoundPathKey;
    QString m_strLastTimerKey;
    QString m_strAlertNameKey;
    QString m_strAlertTypeKey;
    const char* const m_pszSettingsFile = "./timer.ini";
    const char* const m_pszSoundNameFile = "./en2cn.ini";

    std::unique_ptr<CMusicPlayer> m_pPlayer;
    std::unique_ptr<CProgressRing> m_pRing;

    QIcon m_hIconApp;
    QIcon m_hIconStart;
    QIcon m_hIconStartHover;
    QIcon m_hIconStop;
    QIcon m_hIconStopHover;
    QIcon m_hIconReset;
    QIcon m_hIconResetHover;
    QIcon m_hIconResetOff;
    QIcon m_hIconSettings;
    QIcon m_hIconSettingsHover;
    QIcon m_hIconSettingsOff;
    QIcon m_hIconDonate;
    QIcon m_hIconDonateHover;
    QIcon m_hIconExit;
    QIcon m_hIconExitHover;
    QIcon m_hIconMore;

    QMenu* m_menuMore = nullptr;
    CNotifyDlg* m_pNotifyDlg = nullptr;  // a window of its own, owned by this one
    std::vector<std::unique_ptr<CSlideWorker>> m_arrWorkers;
    std::mutex m_slideMutex;

    QLabel* m_stcName = nullptr;
    QLabel* m_stcTime = nullptr;
    QPushButton* m_btnStart = nullptr;
    QPushButton* m_btnReset = nullptr;
    QPushButton* m_btnSettings = nullptr;
    QPushButton* m_btnDonate = nullptr;
    QPushButton* m_btnExit = nullptr;
    QPushButton* m_btnHome = nullptr;
    QPushButton* m_btnMore = nullptr;

    std::map<int, int> m_mapTimerIds;  // timer handle -> timer id
    int m_nQuitCode = 0;
};
