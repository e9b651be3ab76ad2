#include <gtest/gtest.h>

#include <QDir>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controls.h"
#include "core/time_text.h"
#include "countdown/timer_dlg.h"
#include "display/notify_dlg.h"
#include "display/notify_slider.h"
#include "icon_probe.h"
#include "platform/window_system.h"
#include "program_folder.h"
#include "recent_countdown_print.h"
#include "recording_message_box.h"
#include "store_countdown.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "ui/resources.h"
#include "wait_for.h"
#include "window_services.h"

namespace {

// The popup is a window of its own, which no other window owns.
CNotifyDlg* ThePopup() {
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (auto* pPopup = qobject_cast<CNotifyDlg*>(pWindow)) {
            return pPopup;
        }
    }
    return nullptr;
}

using CTestTimerDlg = CTimerDlg;

class TimerDlg : public ::testing::Test {
  protected:
    explicit TimerDlg(bool bRealTime = false)
        : m_services(bRealTime), m_dlg(m_services.Services()) {
        EXPECT_TRUE(m_dlg.OnInitDialog());
        m_dlg.show();
    }

    QLabel* Label(int nId) { return Control<QLabel>(m_dlg, nId); }
    QPushButton* StartButton() { return Control<QPushButton>(m_dlg, IDC_START_STOP); }
    void Store(const char* duration, int nAlertType = AlertSound) {
        StoreCountdown(m_dlg.Engine(), duration, nAlertType);
    }
    // Starts a one-second countdown and lets it run out: its first tick alerts.
    void RunToAlert(const char* duration = "00:00:01", int nAlertType = AlertSound) {
        Store(duration, nAlertType);
        StartButton()->click();
        m_services.PassSecond();
    }
    // The popup's slides asked for so far run to their ends, as their time passes.
    void FinishSlides() {
        for (int k = 0; k < 8 && m_services.m_timers.IsActive(kSlideTimerId); ++k) {
            m_services.m_timers.Fire(kSlideTimerId);
            m_services.m_clock.Advance(500);
        }
    }
    // The same, up to the sound's playing.
    void RunToSoundAlert() {
        RunToAlert();
        ASSERT_TRUE(WaitFor([&] { return m_services.m_pPlayer->IsPlaying(); }));
    }

    CProgramFolder m_folder;
    CWindowServices m_services;
    CTestTimerDlg m_dlg;
};

TEST_F(TimerDlg, ComesUpIdleWithTheStoredCountdown) {
    EXPECT_EQ(m_dlg.windowTitle(), "Vorlane");
    EXPECT_EQ(m_dlg.frameGeometry().size(), QSize(390, 410));
    EXPECT_EQ(Label(IDC_NAME_LABEL)->text(), "秒杀了");
    EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:01:00");
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
}

QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(38, 38)).toImage();
}

// Also run on a desktop whose primary screen lies away from the origin.
TEST_F(TimerDlg, ComesUpCentredOnThePrimaryScreen) {
    const QRect rcScreen = PrimaryScreenRect();
    EXPECT_EQ(
        m_dlg.frameGeometry().topLeft(),
        rcScreen.topLeft() + QPoint((rcScreen.width() - 390) / 2, (rcScreen.height() - 410) / 2));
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
    EXPECT_EQ(Label(IDC_NAME_LABEL)->font().pixelSize(), 24);
    EXPECT_EQ(Label(IDC_TIME_LABEL)->font().pixelSize(), 30);
    EXPECT_TRUE(Label(IDC_TIME_LABEL)->font().bold());
    EXPECT_EQ(m_dlg.focusWidget(), StartButton());
}

TEST_F(TimerDlg, ButtonPicturesAndTooltipsFollowTheState) {
    auto* pReset = Control<QPushButton>(m_dlg, IDC_RESET);
    auto* pSettings = Control<QPushButton>(m_dlg, IDC_SETTINGS);
    auto hover = [](QWidget* pButton, bool bEnter) {
        QEvent event(bEnter ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(pButton, &event);
    };
    for (const QPushButton* pButton : m_dlg.findChildren<QPushButton*>()) {
        if (!pButton->icon().isNull()) {
            EXPECT_TRUE(DrawsItsIconUnscaled(pButton)) << pButton->objectName().toStdString();
        }
    }
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(144)));
    hover(StartButton(), true);
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(156)));
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
    hover(StartButton(), false);
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(144)));
    EXPECT_EQ(Picture(pReset->icon()), Picture(LoadIcon(146)));
    hover(pReset, true);
    EXPECT_EQ(Picture(pReset->icon()), Picture(LoadIcon(162)));
    hover(pReset, false);
    EXPECT_EQ(Picture(pReset->icon()), Picture(LoadIcon(146)));

    StartButton()->click();
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(145)));
    EXPECT_TRUE(DrawsItsIconUnscaled(StartButton()));
    hover(StartButton(), true);
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(160)));
    EXPECT_EQ(StartButton()->toolTip(), "停止倒计时");
    hover(StartButton(), false);
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(145)));
    EXPECT_EQ(Picture(pReset->icon()), Picture(LoadIcon(155)));
    EXPECT_EQ(Picture(pSettings->icon()), Picture(LoadIcon(154)));
    EXPECT_FALSE(pReset->isEnabled());
    // A button that cannot be pressed does not light up.
    hover(pReset, true);
    EXPECT_EQ(Picture(pReset->icon()), Picture(LoadIcon(155)));
    hover(pReset, false);
    QMenu* pMenu = m_dlg.MoreMenu();
    auto command = [&](int nId) { return pMenu->findChild<QAction*>(QString::number(nId)); };
    for (int nId : {32775, 32784, 32785}) {
        EXPECT_FALSE(command(nId)->isEnabled()) << nId;
    }
    for (int nId : {32776, 32777, 32778}) {
        EXPECT_TRUE(command(nId)->isEnabled()) << nId;
    }
    StartButton()->click();
    for (int nId : {32775, 32777, 32784, 32785}) {
        EXPECT_TRUE(command(nId)->isEnabled()) << nId;
    }
    for (auto* pButton : {StartButton(), pReset, pSettings}) {
        EXPECT_TRUE(pButton->isEnabled());
    }
    EXPECT_EQ(Picture(StartButton()->icon()), Picture(LoadIcon(144)));
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
    EXPECT_EQ(Picture(pReset->icon()), Picture(LoadIcon(146)));
    EXPECT_EQ(Picture(pSettings->icon()), Picture(LoadIcon(143)));
}

// What a screen reader reads of the window: the start/stop button named by what it does now,
// and the time saying that it stands still.
TEST_F(TimerDlg, AScreenReaderHearsWhatTheStartButtonDoesAndThatTheTimeIsPaused) {
    auto read = [](QWidget* pWidget, QAccessible::Text text) {
        QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pWidget);
        return pInterface != nullptr ? pInterface->text(text) : QStringLiteral("<none>");
    };
    // Counting, the time's description is its tip, the time it ends.
    Store("00:00:30");
    EXPECT_EQ(read(StartButton(), QAccessible::Name), "开始倒计时");
    StartButton()->click();
    EXPECT_EQ(read(StartButton(), QAccessible::Name), "停止倒计时");
    EXPECT_FALSE(read(Label(IDC_TIME_LABEL), QAccessible::Description).contains("暂停"));
    QTest::keyClick(&m_dlg, Qt::Key_P);
    EXPECT_EQ(read(Label(IDC_TIME_LABEL), QAccessible::Description), "暂停");
    EXPECT_EQ(read(StartButton(), QAccessible::Name), "停止倒计时");
    QTest::keyClick(&m_dlg, Qt::Key_P);
    EXPECT_FALSE(read(Label(IDC_TIME_LABEL), QAccessible::Description).contains("暂停"));
    // Stopped while paused, the time no longer says so.
    QTest::keyClick(&m_dlg, Qt::Key_P);
    StartButton()->click();
    EXPECT_FALSE(read(Label(IDC_TIME_LABEL), QAccessible::Description).contains("暂停"));
    EXPECT_EQ(read(StartButton(), QAccessible::Name), "开始倒计时");
}

// Opened from the keyboard, the more menu starts on its first usable item; opened by the mouse,
// on none. Idle, the pause and snooze commands above cannot be used.
TEST_F(TimerDlg, TheMoreMenuOpenedFromTheKeyboardStartsOnItsFirstUsableItem) {
    auto* pMore = Control<QPushButton>(m_dlg, IDC_MORE);
    ASSERT_NE(pMore, nullptr);
    QAction* pSettings = Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_SETTINGS);
    QAction* pPause = Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_PAUSE);
    struct Case {
        const char* what;
        bool bRunning;
        std::function<void()> open;
        QAction* pExpected;
    };
    const Case arrCases[] = {
        {"Space when idle", false, [&] { QTest::keyClick(pMore, Qt::Key_Space); }, pSettings},
        {"Space while counting", true, [&] { QTest::keyClick(pMore, Qt::Key_Space); }, pPause},
        {"a click", false, [&] { QTest::mouseClick(pMore, Qt::LeftButton); }, nullptr},
    };
    Store("00:00:30");
    for (const Case& c : arrCases) {
        if (m_dlg.Engine().IsCountdownTimerOn() != c.bRunning) {
            StartButton()->click();
        }
        QAction* pActive = reinterpret_cast<QAction*>(1);
        QTimer::singleShot(0, [&] {
            pActive = m_dlg.MoreMenu()->activeAction();
            m_dlg.MoreMenu()->close();
        });
        pMore->setFocus();
        c.open();
        EXPECT_EQ(pActive, c.pExpected) << c.what;
    }
}

TEST_F(TimerDlg, MoreMenuOpensLeftOfItsButtonAndChecksTheLanguage) {
    auto* pMore = Control<QPushButton>(m_dlg, IDC_MORE);
    EXPECT_EQ(m_dlg.MoreMenuPosition(), pMore->mapToGlobal(QPoint(-137, pMore->height())));
    QStringList arrTexts;
    for (QAction* pAction : m_dlg.MoreMenu()->actions()) {
        arrTexts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    }
    // The module's items in their order, after the pause command the program adds.
    EXPECT_EQ(arrTexts, (QStringList{"暂停", "5分钟后", "-", "设置", "Language", "访问主页", "关于",
                                     "-", "退出"}));

    for (const auto& [nLanguage, bChinese, bEnglish] : std::vector<std::tuple<int, bool, bool>>{
             {1, true, false}, {2, false, true}, {5, false, false}}) {
        g_nLanguage = nLanguage;
        CWindowServices services;
        CTimerDlg dlg(services.Services());
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_EQ(Control<QAction>(*dlg.MoreMenu(), ID_MENU_CHINESE)->isChecked(), bChinese);
        EXPECT_EQ(Control<QAction>(*dlg.MoreMenu(), ID_MENU_ENGLISH)->isChecked(), bEnglish);
    }
    g_nLanguage = 0;
}

TEST_F(TimerDlg, LanguageCommandsStoreTheChoiceForTheNextStart) {
    Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_ENGLISH)->trigger();
    EXPECT_TRUE(ReadWholeFile(m_services.StoreFile()).contains("\"Language\"=dword:00000002"));
    EXPECT_TRUE(Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_ENGLISH)->isChecked());
    EXPECT_FALSE(Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_CHINESE)->isChecked());
    EXPECT_TRUE(m_services.m_messages.ShowedOnly("语言设置成功，请重启本程序。", "提示", 0x40));
    // The running window keeps its language.
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
}

TEST_F(TimerDlg, ALanguageThatCannotBeStoredSaysSoBeforeTheRestartNotice) {
    // A store whose folder is a file can be neither opened nor created.
    const QString strBlocked = m_services.m_storeDir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(WriteWholeFile(strBlocked, "x"));
    CRegistryStore blocked(strBlocked + QStringLiteral("/registry.reg"));
    CWindowServices services;
    TimerServices withBlockedStore = services.Services();
    CTimerDlg dlg(TimerServices{services.m_messages, blocked, services.m_launcher,
                                services.m_dialogs, withBlockedStore.pfnMakePlayer,
                                withBlockedStore.soundCheck, withBlockedStore.rClock,
                                withBlockedStore.pfnMakeTimer, services.m_notifier});
    ASSERT_TRUE(dlg.OnInitDialog());
    Control<QAction>(*dlg.MoreMenu(), ID_MENU_CHINESE)->trigger();
    EXPECT_EQ(services.m_messages.Texts(),
              (std::vector<QString>{"写入注册表失败。\n" + blocked.File(),
                                    "语言设置成功，请重启本程序。"}));
    EXPECT_EQ(ReadWholeFile(strBlocked), "x");
}

TEST_F(TimerDlg, HomePageOpensWithTheDesktopsHandler) {
    m_services.m_launcher.m_arrResults = {LAUNCH_NO_ASSOCIATION};
    Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_HOME_PAGE)->trigger();
    EXPECT_EQ(m_services.m_launcher.m_arrCalls,
              std::vector<QString>{"default https://vorlane.example.org/"});
    EXPECT_TRUE(m_services.m_messages.ShowedOnly("没有默认的浏览器打开。", "错误", 0));
}

// The slides note where the window stood as the popup comes, and put it back there, at its
// usual size, once the popup has gone; a sound alert moves it nowhere.
TEST_F(TimerDlg, AfterThePopupTheWindowGoesBackToItsPlaceAndSize) {
    m_dlg.move(120, 80);
    const QRect rcBefore = m_dlg.frameGeometry();
    RunToAlert("00:00:01", AlertNotify);
    FinishSlides();
    m_dlg.move(700, 500);
    m_dlg.setFixedSize(200, 150);
    StartButton()->click();
    FinishSlides();
    EXPECT_EQ(m_dlg.frameGeometry(), rcBefore);
}

// The alert's sound brings a minimized window back; a notification alert leaves it minimized.
TEST_F(TimerDlg, ASoundAlertBringsAMinimizedWindowBack) {
    for (const int nAlertType : {AlertSound, AlertNotify}) {
        SCOPED_TRACE(nAlertType);
        m_dlg.showMinimized();
        RunToAlert("00:00:01", nAlertType);
        EXPECT_EQ(m_dlg.isMinimized(), nAlertType == AlertNotify);
        StartButton()->click();
        FinishSlides();
        m_dlg.showNormal();
    }
}

// A screen that shrank or went away leaves the window outside every screen. A countdown's start
// brings it back into the nearest screen's free area, and so does the alert, for a window left
// there while it counted, and a later start of the program; after a popup the window goes back to
// where the alert brought it.
TEST_F(TimerDlg, AWindowLeftOutsideEveryScreenComesBackAtTheStartAndAtTheAlert) {
    const QRect rcFree = PrimaryAvailableRect();
    const QPoint ptBack(rcFree.right() + 1 - 390, rcFree.bottom() + 1 - 410);
    const QPoint ptAway = PrimaryScreenRect().bottomRight() + QPoint(4000, 4000);
    for (const int nAlertType : {AlertSound, AlertNotify}) {
        SCOPED_TRACE(nAlertType);
        Store("00:00:02", nAlertType);
        m_dlg.move(ptAway);
        StartButton()->click();
        EXPECT_EQ(m_dlg.frameGeometry().topLeft(), ptBack);
        m_dlg.move(ptAway);
        m_services.PassSecond();
        // A tick leaves the window where it is.
        EXPECT_EQ(m_dlg.frameGeometry().topLeft(), ptAway);
        m_services.PassSecond();
        EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:00:00");
        EXPECT_EQ(m_dlg.frameGeometry().topLeft(), ptBack);
        FinishSlides();
        StartButton()->click();
        FinishSlides();
        EXPECT_EQ(m_dlg.frameGeometry().topLeft(), ptBack);
    }
    // So does a later start of the program, which brings the window forward.
    m_dlg.move(ptAway);
    m_dlg.ComeForward(QString(), QString());
    EXPECT_EQ(m_dlg.frameGeometry().topLeft(), ptBack);
    // Half of it off the screen, its title bar in reach, the window stays where the user put it.
    const QPoint ptHalfOff = rcFree.topRight() - QPoint(195, -100);
    m_dlg.move(ptHalfOff);
    RunToAlert();
    m_dlg.ComeForward(QString(), QString());
    EXPECT_EQ(m_dlg.frameGeometry().topLeft(), ptHalfOff);
}

// Held down, Return starts the countdown once: the server's repeats of it, on the start button or
// on the window, which hands Return to its default button, click nothing.
TEST_F(TimerDlg, AHeldReturnStartsTheCountdownOnce) {
    const auto fnSend = [](QWidget* pTarget, QEvent::Type type, bool bRepeat) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), bRepeat);
        QApplication::sendEvent(pTarget, &event);
    };
    int nClicks = 0;
    QObject::connect(StartButton(), &QPushButton::clicked, [&] { ++nClicks; });
    fnSend(StartButton(), QEvent::KeyPress, false);
    for (QWidget* pTarget : {static_cast<QWidget*>(StartButton()), static_cast<QWidget*>(&m_dlg)}) {
        for (int k = 0; k < 3; ++k) {
            fnSend(pTarget, QEvent::KeyRelease, true);
            fnSend(pTarget, QEvent::KeyPress, true);
        }
    }
    fnSend(StartButton(), QEvent::KeyRelease, false);
    EXPECT_EQ(nClicks, 1);
    EXPECT_TRUE(m_dlg.Engine().IsCountdownTimerOn());
    // A new press stops the countdown as ever, and one on the window starts it again.
    fnSend(StartButton(), QEvent::KeyPress, false);
    EXPECT_FALSE(m_dlg.Engine().IsCountdownTimerOn());
    fnSend(&m_dlg, QEvent::KeyPress, false);
    EXPECT_TRUE(m_dlg.Engine().IsCountdownTimerOn());
    EXPECT_EQ(nClicks, 3);
    fnSend(&m_dlg, QEvent::KeyRelease, false);

    // Repeats that a busy program got before Qt could mark them are told by their server time:
    // each press comes at the time of the release before it.
    for (const quint64 nTime : {1000, 1100, 1200}) {
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            event.setTimestamp(nTime);
            QApplication::sendEvent(StartButton(), &event);
        }
    }
    EXPECT_EQ(nClicks, 3);
    EXPECT_TRUE(m_dlg.Engine().IsCountdownTimerOn());
}

// The one test that counts on Qt's timers and the system's clock: every other one makes time
// pass by hand.
class TimerDlgOnRealTimers : public TimerDlg {
  protected:
    TimerDlgOnRealTimers() : TimerDlg(true) {}
};

TEST_F(TimerDlgOnRealTimers, CountsOnRealTimersToTheAlert) {
    Store("00:00:02");
    QStringList arrShown;
    QElapsedTimer clock;
    clock.start();
    StartButton()->click();
    EXPECT_EQ(StartButton()->toolTip(), "停止倒计时");
    ASSERT_TRUE(WaitFor([&] {
        const QString strText = Label(IDC_TIME_LABEL)->text();
        if (arrShown.isEmpty() || arrShown.last() != strText) {
            arrShown << strText;
        }
        return strText == "00:00:00";
    }));
    EXPECT_EQ(arrShown, (QStringList{"00:00:02", "00:00:01", "00:00:00"}));
    // Started, first tick, final tick: the alert never comes early.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_FALSE(m_dlg.Engine().IsCountdownTimerOn());
    // The stored sound is not there; the same one in the program's own sound folder is. It is
    // opened in the last second, and once more, finding it ready, when the alert plays it.
    const QString strOpen = "open " + QDir::currentPath() + "/sound/Ding.mp3";
    EXPECT_EQ(m_services.m_pPlayer->m_arrCalls, (std::vector<QString>{strOpen, strOpen, "play"}));
    EXPECT_TRUE(m_services.m_messages.m_arrShown.empty());
}

// Notes each pass in which Qt paints a window and copies what it painted to the screen, one
// update request each: the region the window repainted itself and the texts its labels were
// repainted with.
class CPaintWatch final : public QObject {
  public:
    struct Pass {
        QRegion rgnWindow;
        std::map<QObject*, QStringList> mapTexts;
    };

    explicit CPaintWatch(QWidget* pWindow) : m_pWindow(pWindow) {
        pWindow->installEventFilter(this);
        for (QLabel* pLabel : pWindow->findChildren<QLabel*>()) {
            pLabel->installEventFilter(this);
        }
    }
    // The first pass that showed the label with the text, or none.
    const Pass* Showing(QLabel* pLabel, const QString& strText) const {
        for (const Pass& pass : m_arrPasses) {
            const auto it = pass.mapTexts.find(pLabel);
            if (it != pass.mapTexts.end() && it->second.contains(strText)) {
                return &pass;
            }
        }
        return nullptr;
    }

    std::vector<Pass> m_arrPasses;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pWatched == m_pWindow && pEvent->type() == QEvent::UpdateRequest) {
            m_arrPasses.emplace_back();
        } else if (pEvent->type() == QEvent::Paint) {
            if (m_arrPasses.empty()) {
                m_arrPasses.emplace_back();
            }
            if (pWatched == m_pWindow) {
                m_arrPasses.back().rgnWindow += static_cast<QPaintEvent*>(pEvent)->region();
            } else {
                m_arrPasses.back().mapTexts[pWatched] << static_cast<QLabel*>(pWatched)->text();
            }
        }
        return false;
    }

  private:
    QWidget* m_pWindow;
};

TEST_F(TimerDlg, ASecondRepaintsTheNewTimeAndASliverOfTheRingInOnePass) {
    ASSERT_TRUE(WaitFor([&] { return m_dlg.windowHandle()->isExposed(); }));
    Store("00:10:00");
    QLabel* pTime = Label(IDC_TIME_LABEL);
    CPaintWatch watch(&m_dlg);
    StartButton()->click();
    ASSERT_TRUE(WaitFor([&] { return watch.Showing(pTime, "00:10:00") != nullptr; }));
    // The first tick shows one second less and moves the arc's end by 0.6 degrees.
    watch.m_arrPasses.clear();
    m_services.PassSecond();
    ASSERT_TRUE(WaitFor([&] { return watch.Showing(pTime, "00:09:59") != nullptr; }));
    const CPaintWatch::Pass& pass = *watch.Showing(pTime, "00:09:59");
    for (const CPaintWatch::Pass& before : watch.m_arrPasses) {
        if (&before == &pass) {
            break;
        }
        EXPECT_TRUE(before.rgnWindow.isEmpty() && before.mapTexts.empty());
    }
    EXPECT_EQ(pass.mapTexts.count(Label(IDC_NAME_LABEL)), 0u);
    // What the window painted itself, under none of its controls, is the ring's step: a few
    // hundred pixels of the 105,000 the ring covers.
    QRegion rgnOwn = pass.rgnWindow;
    for (QWidget* pChild : m_dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pChild->isVisible()) {
            rgnOwn -= pChild->geometry();
        }
    }
    std::int64_t nArea = 0;
    for (const QRect& rc : rgnOwn) {
        nArea += std::int64_t{rc.width()} * rc.height();
    }
    EXPECT_GT(nArea, 0);
    EXPECT_LE(nArea, 1000);
}

// What a window shows on its screen: its buffer as painted so far, not painted afresh.
QImage OnScreen(QWidget& window) {
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The window painted afresh, as it stands.
QImage Painted(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Empty when the two pictures are the same; else how many pixels differ, and the first.
std::string Differences(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) {
        return "sizes differ";
    }
    int nDiffering = 0;
    QPoint ptFirst;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y) && nDiffering++ == 0) {
                ptFirst = QPoint(x, y);
            }
        }
    }
    if (nDiffering == 0) {
        return {};
    }
    return std::to_string(nDiffering) + " pixels differ, the first at " +
           std::to_string(ptFirst.x()) + "," + std::to_string(ptFirst.y());
}

// A window and its services, which each step of a test runs on alike.
struct WindowInStep {
    CWindowServices& services;
    CTestTimerDlg& dlg;

    QPushButton* Start() const { return Control<QPushButton>(dlg, IDC_START_STOP); }
    void Run(const char* duration, int nAlertType) const {
        StoreCountdown(dlg.Engine(), duration, nAlertType);
        Start()->click();
        services.PassSecond();
        services.PassSecond();
    }
    void FinishSlides() const {
        for (int k = 0; k < 8 && services.m_timers.IsActive(kSlideTimerId); ++k) {
            services.m_timers.Fire(kSlideTimerId);
            services.m_clock.Advance(500);
        }
    }
    void Flash() const { ASSERT_TRUE(services.m_timers.Fire(TIMER_FLASH)); }
};

// Minimized and restored, in every state, the window shows on its screen what a window that
// never left it shows, and what it paints afresh: its ring, labels and buttons as they stand.
// While it is away the ticks and the blinking go on, and it is asked to paint, as it is when the
// expose of its restore reaches Qt before its new state does.
TEST_F(TimerDlg, ComesBackFromMinimizedShowingItsRingAsItStands) {
    struct Case {
        const char* pszState;
        // Each runs on both windows.
        std::function<void(const WindowInStep&)> fnBefore;
        std::function<void(const WindowInStep&)> fnWhileAway;
    };
    const Case cases[] = {
        {"idle", [](const WindowInStep&) {}, [](const WindowInStep&) {}},
        {
            "counting",
            [](const WindowInStep& w) {
                StoreCountdown(w.dlg.Engine(), "00:10:00", AlertSound);
                w.Start()->click();
                w.services.PassSecond();
                w.services.PassSecond();
            },
            [](const WindowInStep& w) {
                w.services.PassSecond();
                w.services.PassSecond();
            },
        },
        {"paused",
         [](const WindowInStep& w) {
             StoreCountdown(w.dlg.Engine(), "00:01:00", AlertSound);
             w.Start()->click();
             for (int k = 0; k < 10; ++k) {
                 w.services.PassSecond();
             }
             w.dlg.Engine().OnPauseResume();
         },
         [](const WindowInStep&) {}},
        {"sound alert",
         [](const WindowInStep& w) {
             w.Run("00:00:01", AlertSound);
             ASSERT_TRUE(WaitFor([&] { return w.services.m_pPlayer->IsPlaying(); }));
         },
         [](const WindowInStep& w) { w.Flash(); }},
        // The popup of a notification alert minimizes the window of a user who is elsewhere; the
        // alert begins with the window away here, and a click on the popup ends it.
        {"notification alert", [](const WindowInStep& w) { w.Run("00:00:02", AlertNotify); },
         [](const WindowInStep& w) {
             w.services.PassSecond();
             w.FinishSlides();
             w.Flash();
         }},
        {"after the popup's click", [](const WindowInStep& w) { w.Run("00:00:02", AlertNotify); },
         [](const WindowInStep& w) {
             w.services.PassSecond();
             w.FinishSlides();
             w.Flash();
             w.dlg.Engine().OnNotifyClicked();
             w.FinishSlides();
             ASSERT_FALSE(w.dlg.Engine().IsRunning());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszState);
        CWindowServices awayServices;
        CTestTimerDlg away(awayServices.Services());
        CWindowServices stayingServices;
        CTestTimerDlg staying(stayingServices.Services());
        const WindowInStep windows[] = {{awayServices, away}, {stayingServices, staying}};
        for (CTestTimerDlg* pDlg : {&away, &staying}) {
            ASSERT_TRUE(pDlg->OnInitDialog());
            pDlg->show();
            ASSERT_TRUE(WaitFor([&] { return pDlg->windowHandle()->isExposed(); }));
        }
        for (const WindowInStep& w : windows) {
            c.fnBefore(w);
        }
        away.showMinimized();
        QCoreApplication::processEvents();
        for (const WindowInStep& w : windows) {
            c.fnWhileAway(w);
        }
        away.repaint();
        ASSERT_FALSE(staying.isMinimized());
        away.showNormal();
        QCoreApplication::processEvents();

        const QImage shown = OnScreen(away);
        if (const QByteArray dir = qgetenv("VORLANE_SHOTS"); !dir.isEmpty()) {
            const QString strName = QString::fromLatin1(c.pszState).replace(' ', '-');
            shown.save(QString::fromLocal8Bit(dir) + "/restored-" + strName + ".png");
            OnScreen(staying).save(QString::fromLocal8Bit(dir) + "/stayed-" + strName + ".png");
        }
        EXPECT_EQ(Differences(shown, Painted(staying)), "");
        EXPECT_EQ(Differences(shown, Painted(away)), "");
        // A repaint shows what the last tick drew: in a notification alert the empty ring.
        EXPECT_EQ(Differences(OnScreen(staying), Painted(staying)), "");
    }
}

TEST_F(TimerDlg, TheEndOfTheSoundEndsTheAlert) {
    RunToSoundAlert();
    ASSERT_TRUE(m_services.m_timers.Fire(TIMER_FLASH));
    ASSERT_TRUE(Label(IDC_NAME_LABEL)->isHidden()) << "the labels do not blink";
    m_services.m_pPlayer->EndSound();
    ASSERT_TRUE(WaitFor([&] { return !m_dlg.Engine().IsRunning(); }));
    EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:00:01");
    EXPECT_FALSE(Label(IDC_NAME_LABEL)->isHidden() || Label(IDC_TIME_LABEL)->isHidden());
    EXPECT_FALSE(m_services.m_pPlayer->IsPlaying());
    EXPECT_FALSE(m_dlg.Engine().IsFlashTimerOn());
    EXPECT_EQ(StartButton()->toolTip(), "开始倒计时");
}

TEST_F(TimerDlg, ClosingWhileCountingAsksAndNoKeepsItRunning) {
    StartButton()->click();
    m_services.m_messages.m_arrAnswers = {IDNO};
    EXPECT_FALSE(m_dlg.close());
    EXPECT_TRUE(
        m_services.m_messages.ShowedOnly("当前还有倒计时在运行，是否退出？", "退出询问", 0x44));
    EXPECT_TRUE(m_dlg.Engine().IsCountdownTimerOn());
    EXPECT_TRUE(m_dlg.isVisible());

    m_services.m_messages.m_arrAnswers = {IDYES};
    EXPECT_TRUE(m_dlg.close());
    EXPECT_FALSE(m_dlg.Engine().IsCountdownTimerOn());
    EXPECT_FALSE(m_dlg.isVisible());
}

TEST_F(TimerDlg, ClosingWhileTheSoundPlaysAsksAndYesStopsIt) {
    RunToSoundAlert();
    m_services.m_messages.m_arrAnswers = {IDNO};
    EXPECT_FALSE(m_dlg.close());
    EXPECT_TRUE(
        m_services.m_messages.ShowedOnly("当前还有提示音在播放，是否退出？", "退出询问", 0x44));
    EXPECT_TRUE(m_services.m_pPlayer->IsPlaying());

    m_services.m_messages.m_arrAnswers = {IDYES};
    EXPECT_TRUE(m_dlg.close());
    EXPECT_FALSE(m_services.m_pPlayer->IsPlaying());
    EXPECT_FALSE(m_dlg.Engine().IsFlashTimerOn());
}

TEST_F(TimerDlg, PPausesAndResumesAndAPausedCountdownIsAskedAboutAsARunningOne) {
    Store("00:00:30");
    StartButton()->click();
    m_services.PassSecond();
    QTest::keyClick(&m_dlg, Qt::Key_P);
    EXPECT_TRUE(m_dlg.Engine().IsPaused());
    EXPECT_FALSE(Label(IDC_TIME_LABEL)->isEnabled()) << "the time is greyed";
    EXPECT_FALSE(m_services.m_timers.IsActive(TIMER_COUNTDOWN));
    // The start/stop button still offers to stop, and closing asks as while counting.
    EXPECT_EQ(StartButton()->toolTip(), "停止倒计时");
    m_services.m_messages.m_arrAnswers = {IDNO};
    EXPECT_FALSE(m_dlg.close());
    EXPECT_TRUE(
        m_services.m_messages.ShowedOnly("当前还有倒计时在运行，是否退出？", "退出询问", 0x44));
    QAction* pPause = Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_PAUSE);
    ASSERT_NE(pPause, nullptr);
    EXPECT_TRUE(pPause->isEnabled());
    EXPECT_EQ(pPause->text(), "继续");
    QTest::keyClick(&m_dlg, Qt::Key_P);
    EXPECT_FALSE(m_dlg.Engine().IsPaused());
    EXPECT_TRUE(Label(IDC_TIME_LABEL)->isEnabled());
    EXPECT_TRUE(m_services.m_timers.IsActive(TIMER_COUNTDOWN));
    EXPECT_EQ(pPause->text(), "暂停");
    // The menu's command does the same; at the alert and when idle it cannot be used.
    pPause->trigger();
    EXPECT_TRUE(m_dlg.Engine().IsPaused());
    pPause->trigger();
    while (m_services.m_timers.IsActive(TIMER_COUNTDOWN)) {
        m_services.PassSecond();
    }
    EXPECT_FALSE(pPause->isEnabled());
    StartButton()->click();
    EXPECT_FALSE(pPause->isEnabled());
}

TEST_F(TimerDlg, SSnoozesAnAlertAndTheMenuOffersItOnlyThen) {
    QAction* pSnooze = Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_SNOOZE);
    ASSERT_NE(pSnooze, nullptr);
    EXPECT_FALSE(pSnooze->isEnabled());
    RunToSoundAlert();
    EXPECT_TRUE(pSnooze->isEnabled());
    QTest::keyClick(&m_dlg, Qt::Key_S);
    EXPECT_FALSE(m_services.m_pPlayer->IsPlaying());
    EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:05:00");
    EXPECT_TRUE(m_services.m_timers.IsActive(TIMER_COUNTDOWN));
    EXPECT_FALSE(pSnooze->isEnabled());
    EXPECT_EQ(m_dlg.Engine().Settings().m_strLastTimer, "00:00:01");
}

TEST_F(TimerDlg, ClosingWhenIdleAsksThePlainQuestionOwnedByTheWindow) {
    m_services.m_messages.m_arrAnswers = {0};  // a box that could not be shown counts as No
    EXPECT_FALSE(m_dlg.close());
    m_services.m_messages.m_arrAnswers = {IDYES};
    EXPECT_TRUE(m_dlg.close());
    ASSERT_EQ(m_services.m_messages.m_arrShown.size(), 2u);
    EXPECT_EQ(m_services.m_messages.m_arrShown[1].strText, "确定要退出 Vorlane");
    EXPECT_EQ(m_services.m_messages.m_arrShown[1].pOwner, &m_dlg);
}

TEST_F(TimerDlg, AConfirmedCloseWritesTheSettingsAndEscapeDoesNot) {
    const QByteArray before = m_folder.Read(QStringLiteral("timer.ini"));
    ASSERT_FALSE(before.isEmpty());
    m_dlg.Engine().ApplyNewCountdown(QStringLiteral("午休"), 0, 20, 0);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_dlg, &escape);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")), before);

    m_dlg.show();
    EXPECT_TRUE(m_dlg.close());
    const QString strWritten = QString::fromUtf8(m_folder.Read(QStringLiteral("timer.ini")));
    EXPECT_TRUE(strWritten.contains("\nAlertName=午休\nLastTimer=00:20:00\n"))
        << strWritten.toStdString();
}

// A close whose save fails tells which file and why, and leaves the window open with what was
// not saved; a close once the file can be written saves it, and Escape after a failed save ends
// the program with an exit code that says so.
TEST_F(TimerDlg, ACloseWhoseSaveFailsSaysWhyAndKeepsTheWindow) {
    const QString strFile = m_folder.Path(QStringLiteral("timer.ini"));
    ASSERT_TRUE(QFile::remove(strFile));
    ASSERT_TRUE(QDir().mkdir(strFile));
    m_dlg.Engine().ApplyNewCountdown(QStringLiteral("午休"), 0, 20, 0);
    m_services.m_messages.m_arrAnswers = {IDYES, IDOK};
    EXPECT_FALSE(m_dlg.close());
    EXPECT_TRUE(m_dlg.isVisible());
    ASSERT_EQ(m_services.m_messages.m_arrShown.size(), 2u);
    const auto& failure = m_services.m_messages.m_arrShown[1];
    EXPECT_TRUE(failure.strText.startsWith("无法保存 " + strFile + "（Is a directory）"))
        << failure.strText.toStdString();
    EXPECT_EQ(failure.strCaption, "错误");
    EXPECT_EQ(failure.pOwner, &m_dlg);
    EXPECT_EQ(m_dlg.QuitCode(), kExitSettingsUnsaved);

    ASSERT_TRUE(QDir().rmdir(strFile));
    m_services.m_messages.m_arrAnswers = {IDYES};
    EXPECT_TRUE(m_dlg.close());
    EXPECT_TRUE(QString::fromUtf8(m_folder.Read(QStringLiteral("timer.ini")))
                    .contains("\nAlertName=午休\nLastTimer=00:20:00\n"));
    EXPECT_EQ(m_dlg.QuitCode(), 0);

    m_dlg.show();
    ASSERT_TRUE(QFile::remove(strFile));
    ASSERT_TRUE(QDir().mkdir(strFile));
    m_services.m_messages.m_arrAnswers = {IDYES, IDOK};
    EXPECT_FALSE(m_dlg.close());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_dlg, &escape);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.QuitCode(), kExitSettingsUnsaved);
}

// However the window ends, a message of its queue that is still open ends with it.
TEST_F(TimerDlg, TheWindowsEndTakesItsOpenMessageWithIt) {
    // The user presses Escape in the window while the box is open.
    bool bClosed = false;
    m_services.m_messages.m_fnHoldUntil = [this, &bClosed] {
        if (!std::exchange(bClosed, true)) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&m_dlg, &escape);
        }
        return false;
    };
    m_dlg.ShowError(TextId::MsgStartCountdownFailed);
    ASSERT_TRUE(WaitFor([this] { return !m_services.m_messages.m_arrShown.empty(); }));
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_services.m_messages.m_nCloseAlls, 1);
    EXPECT_FALSE(m_services.m_messages.m_bHeldUntilTrue);
}

// A duration typed into the settings file by hand is shown and counted as it reads, and the file
// gets it in the program's own form only on a confirmed close.
TEST(TimerDlgSettingsFile, HandWrittenDurationIsShownAsItReadsAndWrittenBackOnClose) {
    for (const char* stored : {"1:30:00", " 0:05:00"}) {
        SCOPED_TRACE(stored);
        const QString strExpected = CountableDurationText(QString::fromLatin1(stored));
        CProgramFolder folder;
        const QByteArray content = QByteArray("[Setup]\nSoundPath=/tmp/sound/Ding.mp3\n") +
                                   "AlertName=午休\nLastTimer=" + stored +
                                   "\nRepAlert=0\nAlertType=1\n";
        ASSERT_TRUE(folder.Write(QStringLiteral("timer.ini"), content));
        CWindowServices services;
        {
            CTestTimerDlg dlg(services.Services());
            ASSERT_TRUE(dlg.OnInitDialog());
            dlg.show();
            EXPECT_EQ(Control<QLabel>(dlg, IDC_TIME_LABEL)->text(), strExpected);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dlg, &escape);
            EXPECT_EQ(folder.Read(QStringLiteral("timer.ini")), content);
        }
        CTestTimerDlg dlg(services.Services());
        ASSERT_TRUE(dlg.OnInitDialog());
        dlg.show();
        EXPECT_TRUE(dlg.close());
        const QString strWritten = QString::fromUtf8(folder.Read(QStringLiteral("timer.ini")));
        EXPECT_TRUE(strWritten.contains("\nLastTimer=" + strExpected + "\n"))
            << strWritten.toStdString();
    }
}

TEST_F(TimerDlg, EscapeClosesAtOnceWithoutAsking) {
    StartButton()->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_dlg, &escape);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_TRUE(m_services.m_messages.m_arrShown.empty());
}

TEST_F(TimerDlg, ResetHandsTheCountdownInAndStartsWhatComesBack) {
    Store("00:01:00");
    m_services.m_dialogs.m_arrResults = {0, IDOK};
    m_services.m_dialogs.m_strName = QStringLiteral("午休");
    m_services.m_dialogs.m_nSecond = 5;
    Control<QPushButton>(m_dlg, IDC_RESET)->click();
    // Cancelled: nothing changes and nothing starts.
    EXPECT_FALSE(m_dlg.Engine().IsRunning());
    EXPECT_EQ(Label(IDC_NAME_LABEL)->text(), "秒杀了");
    Control<QPushButton>(m_dlg, IDC_RESET)->click();
    EXPECT_EQ(m_services.m_dialogs.m_arrRuns,
              (std::vector<QString>{"new 秒杀了 0:1:0", "new 秒杀了 0:1:0"}));
    EXPECT_TRUE(m_dlg.Engine().IsRunning());
    EXPECT_EQ(Label(IDC_NAME_LABEL)->text(), "午休");
    EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:00:05");
    EXPECT_EQ(m_dlg.Engine().Settings().m_strLastTimer, "00:00:05");
    EXPECT_TRUE(m_services.m_messages.m_arrShown.empty());
}

TEST_F(TimerDlg, ResetOffersTheRecentCountdownsWhichReachTheFileOnClose) {
    QPushButton* pReset = Control<QPushButton>(m_dlg, IDC_RESET);
    m_services.m_dialogs.m_arrResults = {IDOK, IDOK, 0};
    m_services.m_dialogs.m_strName = QStringLiteral("Tea");
    m_services.m_dialogs.m_nMinute = 3;
    pReset->click();
    EXPECT_TRUE(m_services.m_dialogs.m_arrRecentOffered.isEmpty());
    StartButton()->click();
    m_services.m_dialogs.m_strName = QStringLiteral("午休 = [x]");
    m_services.m_dialogs.m_nMinute = 20;
    pReset->click();
    const QList<RecentCountdown> tea = {{QStringLiteral("Tea"), QStringLiteral("00:03:00")}};
    EXPECT_EQ(m_services.m_dialogs.m_arrRecentOffered, tea);
    StartButton()->click();
    pReset->click();
    const QList<RecentCountdown> both = {{QStringLiteral("午休 = [x]"), QStringLiteral("00:20:00")},
                                         tea.first()};
    EXPECT_EQ(m_services.m_dialogs.m_arrRecentOffered, both);

    EXPECT_TRUE(m_dlg.close());
    const QString strWritten = QString::fromUtf8(m_folder.Read(QStringLiteral("timer.ini")));
    EXPECT_TRUE(
        strWritten.endsWith("\n[Recent]\nRecent1=00:20:00 \"午休 = [x]\"\n"
                            "Recent2=00:03:00 \"Tea\"\n"))
        << strWritten.toStdString();

    // The next start offers them again.
    CTestTimerDlg next(m_services.Services());
    ASSERT_TRUE(next.OnInitDialog());
    next.show();
    Control<QPushButton>(next, IDC_RESET)->click();
    EXPECT_EQ(m_services.m_dialogs.m_arrRecentOffered, both);
}

TEST_F(TimerDlg, SettingsComeBackIntoMemoryAndReachTheFileOnlyOnClose) {
    Store("00:01:00");
    const QByteArray before = m_folder.Read(QStringLiteral("timer.ini"));
    m_services.m_dialogs.m_arrResults = {0, IDOK};
    m_services.m_dialogs.m_strSoundPath = QStringLiteral("/s/Ring_02.mp3");
    m_services.m_dialogs.m_strRepAlert = QStringLiteral("1");
    m_services.m_dialogs.m_nAlertType = AlertNotify;
    m_dlg.OnSettings();
    EXPECT_EQ(m_dlg.Engine().Settings().m_nAlertType, AlertSound);
    Control<QAction>(*m_dlg.MoreMenu(), ID_MENU_SETTINGS)->trigger();
    EXPECT_EQ(m_services.m_dialogs.m_arrRuns,
              (std::vector<QString>{"set /tmp/sound/Ding.mp3 0 1", "set /tmp/sound/Ding.mp3 0 1"}));
    EXPECT_EQ(m_dlg.Engine().Settings().m_strSoundPath, "/s/Ring_02.mp3");
    EXPECT_EQ(m_dlg.Engine().Settings().m_nRepAlert, 1);
    EXPECT_EQ(m_dlg.Engine().Settings().m_nAlertType, AlertNotify);
    EXPECT_EQ(m_folder.Read(QStringLiteral("timer.ini")), before);
    EXPECT_TRUE(m_dlg.close());
    const QByteArray after = m_folder.Read(QStringLiteral("timer.ini"));
    EXPECT_TRUE(after.contains("SoundPath=/s/Ring_02.mp3\n") && after.contains("RepAlert=1\n") &&
                after.contains("AlertType=2\n"))
        << after.constData();
}

TEST_F(TimerDlg, ADialogThatCannotBeBuiltSaysSo) {
    struct Case {
        const char* szCommand;
        void (CTimerDlg::*pfnCommand)();
    };
    const Case cases[] = {{"reset", &CTimerDlg::OnReset},
                          {"settings", &CTimerDlg::OnSettings},
                          {"donate", &CTimerDlg::OnDonate},
                          {"about", &CTimerDlg::OnAbout}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCommand);
        m_services.m_messages.Clear();
        m_services.m_dialogs.m_arrResults = {-1};
        const CTimerSettings before = m_dlg.Engine().Settings();
        (m_dlg.*c.pfnCommand)();
        EXPECT_TRUE(m_services.m_messages.ShowedOnly("创建窗口失败。", "错误", 0x40));
        EXPECT_EQ(m_dlg.Engine().Settings().m_strLastTimer, before.m_strLastTimer);
        EXPECT_EQ(m_dlg.Engine().Settings().m_nAlertType, before.m_nAlertType);
        EXPECT_FALSE(m_dlg.Engine().IsRunning());
    }
}

// The About box stays open through the alert: it moves off the window, whose start/stop button
// alone takes clicks while it is open, and stops the alert.
TEST_F(TimerDlg, AnAlertBesideASideDialogIsSeenAndStoppedAndTheDialogStays) {
    for (int nAlertType : {int{AlertSound}, int{AlertNotify}}) {
        SCOPED_TRACE(nAlertType);
        Store("00:00:02", nAlertType);
        StartButton()->click();
        m_services.PassSecond();
        m_services.m_dialogs.m_bStayOpen = true;
        bool bChecked = false;
        m_services.m_dialogs.m_fnWhileOpen = [&](QDialog& dialog) {
            // Over the window, as a centred dialog stands.
            dialog.resize(200, 150);
            dialog.move(m_dlg.geometry().center() - QPoint(100, 75));
            m_services.PassSecond();
            ASSERT_FALSE(m_dlg.Engine().IsCountdownTimerOn()) << "no alert";
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(dialog.frameGeometry().intersects(m_dlg.frameGeometry()));
            for (int nId : {1013, 1003, 1008}) {
                EXPECT_FALSE(m_dlg.findChild<QPushButton*>(QString::number(nId))->isEnabled())
                    << nId;
            }
            QTest::mouseClick(StartButton(), Qt::LeftButton);
            EXPECT_FALSE(m_dlg.Engine().IsRunning());
            EXPECT_TRUE(dialog.isVisible());
            bChecked = true;
            dialog.accept();
        };
        m_dlg.OnAbout();
        EXPECT_TRUE(bChecked);
        EXPECT_FALSE(m_dlg.Engine().IsRunning());
        EXPECT_TRUE(Control<QPushButton>(m_dlg, IDC_RESET)->isEnabled());
        m_services.m_dialogs.m_bStayOpen = false;
        m_services.m_dialogs.m_fnWhileOpen = nullptr;
    }
}

TEST_F(TimerDlg, DestroyingTheWindowWhileThePopupSlidesEndsTheSlide) {
    CWindowServices services;
    auto pDlg = std::make_unique<CTimerDlg>(services.Services());
    ASSERT_TRUE(pDlg->OnInitDialog());
    pDlg->show();
    StoreCountdown(pDlg->Engine(), "00:00:01", AlertNotify);
    pDlg->Engine().OnStartStop();
    services.PassSecond();
    services.PassSecond();
    auto popupShown = [&] {
        for (QWidget* pWindow : QApplication::topLevelWidgets()) {
            if (pWindow->objectName() == "187" && pWindow->isVisible()) {
                return true;
            }
        }
        return false;
    };
    // The slide begins, and makes its first step.
    ASSERT_TRUE(services.m_timers.Fire(kSlideTimerId));
    ASSERT_TRUE(popupShown());
    ASSERT_TRUE(pDlg->Engine().IsSlidingIn()) << "the slide ended before the window went";
    pDlg.reset();
    EXPECT_FALSE(popupShown());
    EXPECT_FALSE(services.m_timers.IsActive(kSlideTimerId));
}

// Also run on a desktop whose primary screen lies away from the origin.
TEST_F(TimerDlg, ThePopupRisesInThePrimaryScreensCornerAndIsGoneAfterSlidingOut) {
    Store("00:00:01", AlertNotify);
    auto* pPopup = ThePopup();
    ASSERT_NE(pPopup, nullptr);
    const QRect rcScreen = PrimaryScreenRect();
    // Panels or none, the popup's lowest row is the last row of the area they leave free.
    const int nLowest = PrimaryAvailableRect().bottom();
    // The first of the 120 one-pixel steps puts the popup's top row on that lowest row.
    const QRect rcRisen(rcScreen.right() + 1 - 240, nLowest - 119, 240, 120);
    RunToAlert("00:00:01", AlertNotify);
    // Half-way through its time, the slide has made half its steps.
    ASSERT_TRUE(m_services.m_timers.Fire(kSlideTimerId));
    m_services.m_clock.Advance(200);
    ASSERT_TRUE(m_services.m_timers.Fire(kSlideTimerId));
    EXPECT_EQ(pPopup->geometry().top(), nLowest - 60);
    EXPECT_TRUE(m_dlg.Engine().IsSlidingIn());
    FinishSlides();
    EXPECT_TRUE(pPopup->isVisible());
    EXPECT_FALSE(m_dlg.Engine().IsSlidingIn());
    EXPECT_EQ(pPopup->geometry(), rcRisen);
    // Stops the alert, which slides the popup out.
    StartButton()->click();
    FinishSlides();
    EXPECT_FALSE(pPopup->isVisible());
}

// The popup says when the time was up, on the wall clock, and its snooze link, clicked the way a
// user clicks it, ends the alert and counts the snooze under the same name; a click that comes
// once the alert is over starts nothing.
TEST_F(TimerDlg, ThePopupTellsWhenTheTimeWasUpAndItsLinkSnoozes) {
    auto* pPopup = ThePopup();
    ASSERT_NE(pPopup, nullptr);
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 41, 7));
    m_dlg.Engine().SetWallClock([&] { return now; });
    m_dlg.Engine().SetSnoozeSeconds(20);
    RunToAlert("00:00:01", AlertNotify);
    FinishSlides();
    ASSERT_TRUE(pPopup->isVisible());
    EXPECT_EQ(pPopup->m_strTimeUp, TimeOfDayText(QTime(9, 41, 7)) + " 时间到");
    EXPECT_EQ(pPopup->m_strName, "秒杀了");

    QTest::mouseClick(pPopup, Qt::LeftButton, {}, pPopup->SnoozeArea().center());
    ASSERT_TRUE(WaitFor([&] {
        FinishSlides();
        return m_dlg.Engine().IsCountdownTimerOn() && !pPopup->isVisible();
    }));
    EXPECT_EQ(Label(IDC_NAME_LABEL)->text(), "秒杀了");
    EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:00:20");
    EXPECT_FALSE(m_dlg.Engine().IsFlashTimerOn());
    EXPECT_EQ(m_dlg.Engine().Settings().m_strLastTimer, "00:00:01");

    m_services.PassSecond();
    const QString strShown = Label(IDC_TIME_LABEL)->text();
    QTest::mouseClick(pPopup, Qt::LeftButton, {}, pPopup->SnoozeArea().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), strShown);
    EXPECT_TRUE(m_dlg.Engine().IsCountdownTimerOn());
    EXPECT_FALSE(pPopup->isVisible());
}

TEST_F(TimerDlg, ASoundThatCannotPlayBringsThePopupAndOneMessageThatDoesNotHoldTheAlert) {
    auto* pPopup = ThePopup();
    ASSERT_NE(pPopup, nullptr);
    m_services.m_pPlayer->m_bOpenAccepted = false;
    // The message box stays open the way a user leaves it; behind it the popup rises all the
    // same and the labels blink, as the blink's timer fires.
    m_services.m_messages.m_fnHoldUntil = [&] {
        m_services.m_timers.Fire(TIMER_FLASH);
        FinishSlides();
        return pPopup->isVisible() && !m_dlg.Engine().IsSlidingIn() &&
               Label(IDC_NAME_LABEL)->isHidden();
    };
    RunToAlert();
    ASSERT_TRUE(WaitFor([&] { return !m_services.m_messages.m_arrShown.empty(); }));
    EXPECT_TRUE(m_services.m_messages.m_bHeldUntilTrue);
    m_services.m_messages.m_fnHoldUntil = nullptr;
    const QString strSound = QDir::currentPath() + "/sound/Ding.mp3";
    EXPECT_EQ(m_services.m_messages.Texts(),
              std::vector<QString>{"无法播放提醒声音“" + strSound + "”，已改用弹出通知提醒。"});

    // The player gives up later as well; nothing more is said. A click on the popup ends it.
    m_services.m_pPlayer->Report(EC_ERRORABORT);
    QCoreApplication::processEvents();
    QTest::mouseClick(pPopup, Qt::LeftButton, {}, QPoint(200, 100));
    ASSERT_TRUE(WaitFor([&] {
        FinishSlides();
        return !m_dlg.Engine().IsRunning() && !pPopup->isVisible();
    }));
    EXPECT_EQ(m_services.m_messages.m_arrShown.size(), 1u);
}

// A user in another window sees the desktop's own notice of the alert, and can end it there.
TEST_F(TimerDlg, AnAlertInAWindowTheUserIsNotInIsNoticedAndEndedFromTheNotice) {
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 41, 7));
    m_dlg.Engine().SetWallClock([&] { return now; });
    m_dlg.Engine().SetSnoozeSeconds(20);
    CRecordingNotifier& notifier = m_services.m_notifier;
    struct Case {
        const char* pszKey;
        bool bCountsAgain;
    };
    for (const Case& c : {Case{"stop", false}, Case{"snooze", true}}) {
        SCOPED_TRACE(c.pszKey);
        m_dlg.Engine().SetInactive(true);
        RunToSoundAlert();
        ASSERT_TRUE(notifier.m_shown.has_value());
        EXPECT_EQ(notifier.m_shown->strSummary, "秒杀了");
        EXPECT_EQ(notifier.m_shown->strBody, TimeOfDayText(QTime(9, 41, 7)) + " 时间到");
        EXPECT_EQ(notifier.m_shown->actions,
                  (QStringList{"default", "Vorlane", "stop", "停止", "snooze", "5分钟后"}));
        EXPECT_TRUE(notifier.m_shown->bCritical);

        emit notifier.ActionInvoked(QString::fromLatin1(c.pszKey), QString());
        EXPECT_FALSE(m_services.m_pPlayer->IsPlaying());
        EXPECT_FALSE(notifier.m_shown.has_value());
        EXPECT_EQ(m_dlg.Engine().IsCountdownTimerOn(), c.bCountsAgain);
        if (c.bCountsAgain) {
            EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:00:20");
            StartButton()->click();
        }
    }
    EXPECT_EQ(notifier.m_arrPosted.size(), 2u);
}

TEST_F(TimerDlg, TheNoticeSaysWhyTheSoundIsNotHeardInPlainText) {
    m_services.m_pPlayer->m_bOpenAccepted = false;
    m_services.m_messages.m_fnHoldUntil = nullptr;
    CTimerSettings settings = m_dlg.Engine().Settings();
    settings.m_strAlertName = QStringLiteral("<b>茶 & 饼</b>");
    QTemporaryDir dir;
    settings.m_strSoundPath = dir.filePath(QStringLiteral("<i>a&b.mp3"));
    ASSERT_TRUE(WriteWholeFile(settings.m_strSoundPath, "not a sound"));
    settings.m_strLastTimer = QStringLiteral("00:00:01");
    settings.m_nAlertType = AlertSound;
    m_dlg.Engine().SetSettings(settings);
    m_dlg.Engine().SetInactive(true);
    StartButton()->click();
    m_services.PassSecond();
    m_services.PassSecond();
    const std::optional<IDesktopNotifier::Notice>& shown = m_services.m_notifier.m_shown;
    ASSERT_TRUE(shown.has_value());
    // The summary is plain text to every server; the body is markup to some, and a name or
    // path of the user's must show as it is.
    EXPECT_EQ(shown->strSummary, "<b>茶 & 饼</b>");
    EXPECT_TRUE(shown->strBody.contains("/&lt;i&gt;a&amp;b.mp3")) << qPrintable(shown->strBody);
    EXPECT_FALSE(shown->strBody.contains("<i>"));
    StartButton()->click();
    EXPECT_FALSE(shown.has_value());
}

TEST_F(TimerDlg, IsAPlainTopLevelWindowToTheWindowManager) {
    // Modal, it would be marked so to the window manager with no parent to be modal to, and
    // would block the clicks on the popup, a window of its own.
    CWindowServices services;
    CTimerDlg dlg(services.Services());
    bool bRan = false;
    QTimer::singleShot(0, &dlg, [&] {
        bRan = dlg.isVisible();
        EXPECT_EQ(dlg.windowModality(), Qt::NonModal);
        EXPECT_FALSE(dlg.isModal());
        dlg.reject();
    });
    dlg.DoModal();
    EXPECT_TRUE(bRan);
}

TEST_F(TimerDlg, ASoundThatWillNotBeHeardIsSaidAtTheStart) {
    m_services.m_nCheckResult = SoundCheck::NoOutput;
    Store("00:00:30");
    StartButton()->click();
    ASSERT_TRUE(WaitFor([&] { return !m_services.m_messages.m_arrShown.empty(); }));
    EXPECT_EQ(m_services.m_messages.Texts(),
              std::vector<QString>{
                  "没有可用的声音输出，提醒声音将无法听到。时间到时将改用弹出通知提醒。"});
    EXPECT_EQ(m_services.Checked(), std::vector<QString>{QDir::currentPath() + "/sound/Ding.mp3"});
    EXPECT_TRUE(m_dlg.Engine().IsRunning());
    EXPECT_EQ(Label(IDC_TIME_LABEL)->text(), "00:00:30");
}

TEST_F(TimerDlg, NoTickReachesTheWindowWhileItIsGoing) {
    CWindowServices services;
    TimerServices withRealBlink = services.Services();
    // The blink runs on a real timer here, which the loop that serves the slide while the
    // window goes would deliver; the countdown's ticks come by hand.
    bool bGoing = false;
    int nTicksWhileGoing = 0;
    IRepeatingTimer* pRealBlink = nullptr;
    withRealBlink.pfnMakeTimer = [&, pfnManual = withRealBlink.pfnMakeTimer](
                                     int nTimerId, std::function<void()> fnTick) {
        if (nTimerId != TIMER_FLASH) {
            return pfnManual(nTimerId, std::move(fnTick));
        }
        auto pBlink = CQtRepeatingTimer::Make(nTimerId, [&, fnTick = std::move(fnTick)] {
            nTicksWhileGoing += bGoing ? 1 : 0;
            fnTick();
        });
        pRealBlink = pBlink.get();
        return pBlink;
    };
    auto pDlg = std::make_unique<CTestTimerDlg>(withRealBlink);
    ASSERT_TRUE(pDlg->OnInitDialog());
    pDlg->show();
    StoreCountdown(pDlg->Engine(), "00:00:01", AlertNotify);
    pDlg->Engine().OnStartStop();
    services.PassSecond();
    services.PassSecond();
    ASSERT_TRUE(services.m_timers.Fire(kSlideTimerId));
    // Due at every turn of any event loop that would run while the window goes.
    ASSERT_NE(pRealBlink, nullptr);
    pRealBlink->Start(0);
    ASSERT_TRUE(pDlg->Engine().IsSlidingIn()) << "the slide ended before the window went";
    bGoing = true;
    pDlg.reset();
    EXPECT_EQ(nTicksWhileGoing, 0);
}

}  // namespace
