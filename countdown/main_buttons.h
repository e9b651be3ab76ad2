#pragma once

#include <QObject>

#include "platform/key_repeat_watch.h"

class CPictureButton;
class CRequiredControls;

// The control ids of the main window's buttons.
constexpr int IDC_START_STOP = 1014;
constexpr int IDC_RESET = 1013;
constexpr int IDC_SETTINGS = 1002;
constexpr int IDC_DONATE = 1003;
constexpr int IDC_EXIT = 1004;
constexpr int IDC_HOME = 1005;
constexpr int IDC_MORE = 1008;

// The main window's picture buttons: their faces and tips, and which of them a running
// countdown or an open side dialog leaves usable. The window connects their clicks. A key held
// down clicks a button once, not again with each of its repeats.
class CMainButtons final : public QObject {
  public:
    // Takes the buttons from the window's layout; one it lacks is noted there, and the buttons
    // may not be used then.
    explicit CMainButtons(CRequiredControls& controls);

    // Faces, sizes and tips; the settings, exit and home buttons are there but not shown.
    void SetUp();
    // The running look offers to stop, and leaves the countdown's settings as they are; an
    // open side dialog leaves only the start/stop button usable.
    void ShowLook(bool bRunning, bool bSideDialogOpen);

    // Whether the more button's last press came from the keyboard rather than the mouse.
    bool MorePressedByKey() const { return m_bMoreByKey; }

    CPictureButton* m_btnStart = nullptr;
    CPictureButton* m_btnReset = nullptr;
    CPictureButton* m_btnSettings = nullptr;
    CPictureButton* m_btnDonate = nullptr;
    CPictureButton* m_btnExit = nullptr;
    CPictureButton* m_btnHome = nullptr;
    CPictureButton* m_btnMore = nullptr;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    CKeyRepeatWatch m_keyRepeats;
    bool m_bMoreByKey = false;
};
