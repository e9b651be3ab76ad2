#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "countdown/timer_dlg.h"
#include "program_folder.h"
#include "recording_message_box.h"

namespace {

// The window with its timer operations in reach of the test.
class CTestTimerDlg final : public CTimerDlg {
  public:
    using CTimerDlg::CTimerDlg;
    using CTimerDlg::KillWindowTimer;
    using CTimerDlg::SetWindowTimer;
};

class TimerDlg : public ::testing::Test {
  protected:
    TimerDlg() : m_dlg(m_messages) {
        EXPECT_TRUE(m_dlg.OnInitDialog());
        m_dlg.show();
    }

    QLabel* Label(int nId) { return m_dlg.findChild<QLabel*>(QString::number(nId)); }
    QPushButton* StartButton() { return m_dlg.findChild<QPushButton*>(QStringLiteral("1014")); }

    CProgramFolder m_folder;
    CRecordingMessageBox m_messages;
    CTestTimerDlg m_dlg;
};

TEST_F(TimerDlg, ComesUpIdleWithTheStoredCountdown) {
    EXPECT_EQ(m_dlg.windowTitle(), "Vorlane");
    EXPECT_EQ(m_dlg.frameGeometry().size(), QSize(390, 410));
    EXPECT_EQ(Label(1020)->text(), "秒杀了");
    EXPECT_EQ(Label(1006)->text(), "00:01:00");
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
}

TEST_F(TimerDlg, CountsOnRealTimersToTheAlert) {
    m_dlg.m_strLastTimer = QStringLiteral("00:00:02");
    QStringList arrShown;
    StartButton()->click();
    EXPECT_EQ(StartButton()->toolTip(), "停止倒计时");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3500 && Label(1006)->text() != "00:00:00") {
        const QString strText = Label(1006)->text();
        if (arrShown.isEmpty() || arrShown.last() != strText) {
            arrShown << strText;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    arrShown << Label(1006)->text();
    EXPECT_EQ(arrShown, (QStringList{"00:00:02", "00:00:01", "00:00:00"}));
    // Started, first tick, second tick, final tick: three seconds give or take a few ms.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_LT(clock.elapsed(), 3300);
    EXPECT_EQ(m_dlg.m_nCountdownTimer, 0);
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

TEST_F(TimerDlg, SettingATimerAgainReplacesIt) {
    // A repeated alert sets the flash timer again; the labels must still blink every 600 ms.
    m_dlg.SetWindowTimer(TIMER_FLASH, kFlashIntervalMs);
    const int nHandle = m_dlg.SetWindowTimer(TIMER_FLASH, kFlashIntervalMs);
    int nToggles = 0;
    bool bVisible = !Label(1020)->isHidden();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (bVisible != !Label(1020)->isHidden()) {
            bVisible = !bVisible;
            ++nToggles;
        }
    }
    EXPECT_EQ(nToggles, 2);
    EXPECT_TRUE(m_dlg.KillWindowTimer(nHandle));
    EXPECT_FALSE(m_dlg.KillWindowTimer(nHandle));
}

TEST_F(TimerDlg, ClosingWhileCountingAsksAndNoKeepsItRunning) {
    StartButton()->click();
    m_messages.m_arrAnswers = {IDNO};
    EXPECT_FALSE(m_dlg.close());
    ASSERT_EQ(m_messages.m_arrShown.size(), 1u);
    EXPECT_EQ(m_messages.m_arrShown[0].strText, "当前还有倒计时在运行，是否退出？");
    EXPECT_EQ(m_messages.m_arrShown[0].strCaption, "退出询问");
    EXPECT_EQ(m_messages.m_arrShown[0].nStyle, 0x44u);
    EXPECT_NE(m_dlg.m_nCountdownTimer, 0);
    EXPECT_TRUE(m_dlg.isVisible());

    m_messages.m_arrAnswers = {IDYES};
    EXPECT_TRUE(m_dlg.close());
    EXPECT_EQ(m_dlg.m_nCountdownTimer, 0);
    EXPECT_FALSE(m_dlg.isVisible());
}

TEST_F(TimerDlg, ClosingWhenIdleAsksThePlainQuestionOwnedByTheWindow) {
    m_messages.m_arrAnswers = {0};  // a box that could not be shown counts as No
    EXPECT_FALSE(m_dlg.close());
    m_messages.m_arrAnswers = {IDYES};
    EXPECT_TRUE(m_dlg.close());
    ASSERT_EQ(m_messages.m_arrShown.size(), 2u);
    EXPECT_EQ(m_messages.m_arrShown[1].strText, "确定要退出 Vorlane");
    EXPECT_EQ(m_messages.m_arrShown[1].pOwner, &m_dlg);
}

TEST_F(TimerDlg, EscapeClosesAtOnceWithoutAsking) {
    StartButton()->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_dlg, &escape);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

}  // namespace
