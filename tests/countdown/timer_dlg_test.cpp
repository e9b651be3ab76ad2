#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/language.h"
#include "countdown/timer_dlg.h"
#include "program_folder.h"
#include "recording_message_box.h"
#include "ui/resources.h"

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

QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(38, 38)).toImage();
}

TEST_F(TimerDlg, ShowsItsControlsWhereTheLayoutPutsThem) {
    struct Case {
        int nId;
        QRect rc;
        bool bVisible;
    };
    const Case cases[] = {
        {1020, {110, 85, 160, 30}, true},  {1006, {110, 125, 160, 32}, true},
        {1014, {145, 195, 38, 38}, true},  {1013, {195, 195, 38, 38}, true},
        {1003, {170, 245, 38, 38}, true},  {1008, {207, 245, 18, 38}, true},
        {1002, {222, 160, 42, 42}, false}, {1004, {345, 160, 42, 42}, false},
        {1005, {89, 239, 42, 42}, false},
    };
    for (const Case& c : cases) {
        QWidget* pControl = m_dlg.findChild<QWidget*>(QString::number(c.nId));
        ASSERT_NE(pControl, nullptr) << c.nId;
        EXPECT_EQ(pControl->geometry(), c.rc) << c.nId;
        EXPECT_EQ(pControl->isVisible(), c.bVisible) << c.nId;
    }
    EXPECT_EQ(Label(1020)->font().pixelSize(), 24);
    EXPECT_EQ(Label(1006)->font().pixelSize(), 30);
    EXPECT_TRUE(Label(1006)->font().bold());
    EXPECT_EQ(m_dlg.focusWidget(), StartButton());
}

TEST_F(TimerDlg, ButtonPicturesAndTooltipsFollowTheState) {
    auto* pReset = m_dlg.findChild<QPushButton*>(QStringLiteral("1013"));
    auto hover = [](QWidget* pButton, bool bEnter) {
        QEvent event(bEnter ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(pButton, &event);
    };
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(144)));
    hover(StartButton(), true);
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(156)));
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
    hover(StartButton(), false);
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(144)));

    StartButton()->click();
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(145)));
    hover(StartButton(), true);
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(160)));
    EXPECT_EQ(StartButton()->toolTip(), "停止倒计时");
    EXPECT_EQ(Picture(pReset->icon()), Picture(LoadIcon(155)));
    EXPECT_FALSE(pReset->isEnabled());
    QMenu* pMenu = m_dlg.MoreMenu();
    auto command = [&](int nId) { return pMenu->findChild<QAction*>(QString::number(nId)); };
    for (int nId : {32775, 32784, 32785}) {
        EXPECT_FALSE(command(nId)->isEnabled()) << nId;
    }
    for (int nId : {32776, 32778}) {
        EXPECT_TRUE(command(nId)->isEnabled()) << nId;
    }
    StartButton()->click();
    for (int nId : {32784, 32785}) {
        EXPECT_TRUE(command(nId)->isEnabled()) << nId;
    }
}

TEST_F(TimerDlg, MoreMenuOpensLeftOfItsButtonAndChecksTheLanguage) {
    auto* pMore = m_dlg.findChild<QPushButton*>(QStringLiteral("1008"));
    EXPECT_EQ(m_dlg.MoreMenuPosition(), pMore->mapToGlobal(QPoint(-137, pMore->height())));
    QStringList arrTexts;
    for (QAction* pAction : m_dlg.MoreMenu()->actions()) {
        arrTexts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    }
    EXPECT_EQ(arrTexts, (QStringList{"设置", "Language", "访问主页", "关于", "-", "退出"}));

    for (const auto& [nLanguage, bChinese, bEnglish] : std::vector<std::tuple<int, bool, bool>>{
             {1, true, false}, {2, false, true}, {5, false, false}}) {
        g_nLanguage = nLanguage;
        CTimerDlg dlg(m_messages);
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_EQ(dlg.MoreMenu()->findChild<QAction*>("32784")->isChecked(), bChinese);
        EXPECT_EQ(dlg.MoreMenu()->findChild<QAction*>("32785")->isChecked(), bEnglish);
    }
    g_nLanguage = 0;
}

TEST_F(TimerDlg, LanguageCommandsStoreTheChoiceForTheNextStart) {
    QTemporaryDir dir;
    const QString strStore = dir.filePath(QStringLiteral("registry.reg"));
    qputenv("VORLANE_REGISTRY", strStore.toUtf8());
    m_dlg.OnLanguageEnglish();
    QFile file(strStore);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"Language\"=dword:00000002"));
    EXPECT_TRUE(m_dlg.MoreMenu()->findChild<QAction*>("32785")->isChecked());
    EXPECT_FALSE(m_dlg.MoreMenu()->findChild<QAction*>("32784")->isChecked());
    ASSERT_EQ(m_messages.m_arrShown.size(), 1u);
    EXPECT_EQ(m_messages.m_arrShown[0].strText, "语言设置成功，请重启本程序。");
    EXPECT_EQ(m_messages.m_arrShown[0].strCaption, "提示");
    // The running window keeps its language.
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
    qunsetenv("VORLANE_REGISTRY");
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
