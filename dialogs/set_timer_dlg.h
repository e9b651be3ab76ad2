#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "sound/music_player.h"

class CPictureButton;
class IMessageBox;
class QCheckBox;
class QListWidget;
class QRadioButton;

// Control ids of the alert settings dialog.
constexpr int IDC_SOUND_LIST = 1000;
constexpr int IDC_PREVIEW = 1003;
constexpr int IDC_SELECT = 1004;
constexpr int IDC_CANCEL = 1005;
constexpr int IDC_REPEAT = 1017;
constexpr int IDC_SOUND_ALERT = 1053;
constexpr int IDC_NOTIFY_ALERT = 1054;

// Where the alert picture sits in the client area: inside the list's place, which the list
// covers while the sound alert is chosen.
inline constexpr int kAlertPictureX = 30;
inline constexpr int kAlertPictureY = 80;

// The modal dialog in which the user chooses how a finished countdown is announced: one of the
// six sounds, once or repeated, or the taskbar popup. The caller fills the three public values
// before exec() and takes them back when it returns Accepted. A preview plays on a player of
// the dialog's own, which reports its end to the dialog.
class CSetTimerDlg : public QDialog {
    Q_OBJECT

  public:
    CSetTimerDlg(IMessageBox& rMessageBox, const MusicPlayerFactory& pfnMakePlayer,
                 QWidget* pParent = nullptr);
    ~CSetTimerDlg() override;

    // exec(), or -1 without showing anything when the layout could not be built.
    int DoModal();

    void OnPreviewButton();
    void OnSelectButton();
    void OnCancelButton();
    void OnSoundAlert();
    void OnNotifyAlert();

    // Every way of ending the dialog passes here; a preview must not outlive it.
    void done(int nResult) override;

    // 1 while a preview that the back end accepted is playing.
    bool IsPreviewing() const { return m_bPreviewing; }

    QString m_strRepAlert;   // "1" repeat, "0" once
    QString m_strSoundPath;  // full path of the chosen sound
    int m_nAlertType = 0;    // AlertSound (1) or AlertNotify (2)

  protected:
    void showEvent(QShowEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    void OnShowWindow();
    void OnPlayerEvent();
    int LoadSoundList();
    void TakeSelection();
    void StopPreview();
    void ShowSoundControls(bool bShow);
    void ShowPreviewFace();

    IMessageBox& m_rMessageBox;
    bool m_bBuilt = false;
    std::unique_ptr<IMusicPlayer> m_pPlayer;

    std::vector<QString> m_strSoundNames;
    std::vector<QString> m_strSoundPaths;

    bool m_bPreviewing = false;

    QListWidget* m_listSounds = nullptr;
    CPictureButton* m_btnPreview = nullptr;
    CPictureButton* m_btnSelect = nullptr;
    CPictureButton* m_btnCancel = nullptr;
    QCheckBox* m_chkRepeat = nullptr;
    QRadioButton* m_radioSound = nullptr;
    QRadioButton* m_radioNotify = nullptr;
};
