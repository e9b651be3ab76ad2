#pragma once

#include <QDateTime>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/recent_countdowns.h"
#include "dialogs/new_timer_data.h"

class CLineEditDropDown;
class CPictureButton;
class CSpinButton;
class IMessageBox;
class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// The modal dialog in which the user names a countdown and sets its length, typed as hours,
// minutes and seconds or worked out from a clock time. It closes with Accepted only when the
// name and the three numbers have passed every check; the record then holds them.
class CNewTimerDlg : public QDialog {
    Q_OBJECT

  public:
    // Control ids of layout 130; the controls carry them as object names.
    static constexpr int IDC_HOURS = 1008;
    static constexpr int IDC_MINUTES = 1009;
    static constexpr int IDC_SECONDS = 1010;
    static constexpr int IDC_OK = 1011;
    static constexpr int IDC_CANCEL = 1012;
    static constexpr int IDC_CALCULATE = 1013;
    static constexpr int IDC_NAME = 1019;
    static constexpr int IDC_HOURS_SPIN = 1029;
    static constexpr int IDC_MINUTES_SPIN = 1030;
    static constexpr int IDC_SECONDS_SPIN = 1031;
    static constexpr int IDC_AUTO_CALC = 1032;
    static constexpr int IDC_TIME_PICKER = 1033;

    // What ValidateTime finds.
    enum TimeFault : int {
        TimeValid = 0,
        TimeHoursWrong = 1,
        TimeMinutesWrong = 2,
        TimeSecondsWrong = 3,
        TimeAllZero = 4,
    };

    // The clock the target time is measured from.
    using Clock = std::function<QDateTime()>;

    explicit CNewTimerDlg(IMessageBox& rMessageBox, Clock pfnNow = &QDateTime::currentDateTime,
                          QWidget* pParent = nullptr);
    ~CNewTimerDlg() override;

    // Filled by the caller before DoModal and read back after Accepted.
    NewTimerData& Data() { return *m_pData; }
    const NewTimerData& Data() const { return *m_pData; }
    // The countdowns the name box offers, most recent first; set before DoModal.
    void SetRecentCountdowns(const QList<RecentCountdown>& arrRecent) { m_arrRecent = arrRecent; }

    // Accepted once every check has passed, Rejected when the user cancels, -1 when the layout
    // could not be built.
    int DoModal();

    // Checks the numbers as unsigned 32-bit values, so that a negative one counts as too large,
    // and shows the message for the first fault.
    virtual int ValidateTime(std::uint32_t nHour, std::uint32_t nMinute, std::uint32_t nSecond);

  protected:
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    void OnShowWindow();
    void OnOK();
    void OnAutoCalc();
    void OnCalculate();
    void OnRecentChosen(int nIndex);
    void ShowError(unsigned nTextId);

    IMessageBox& m_rMessageBox;
    Clock m_pfnNow;
    std::unique_ptr<NewTimerData> m_pData;
    QList<RecentCountdown> m_arrRecent;

    QLineEdit* m_editName = nullptr;
    CLineEditDropDown* m_pRecentList = nullptr;
    QLineEdit* m_editHour = nullptr;
    QLineEdit* m_editMinute = nullptr;
    QLineEdit* m_editSecond = nullptr;
    CSpinButton* m_spinHour = nullptr;
    CSpinButton* m_spinMinute = nullptr;
    CSpinButton* m_spinSecond = nullptr;
    QCheckBox* m_btnAutoCalc = nullptr;
    QDateTimeEdit* m_timePicker = nullptr;
    QPushButton* m_btnCalculate = nullptr;
    CPictureButton* m_btnOk = nullptr;
    CPictureButton* m_btnCancel = nullptr;

    bool m_bBuilt = false;
    bool m_bAutoCalc = false;
};
