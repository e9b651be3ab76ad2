#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/command_handler.h"
#include "controls.h"
#include "countdown/timer_dlg.h"
#include "countdown/window_services.h"
#include "module_guard.h"
#include "program_folder.h"
#include "store_countdown.h"

namespace {

using Action = CommandLine::Action;
using State = CountdownStatus::State;

class CommandHandler : public ::testing::Test {
  protected:
    CommandHandler() {
        EXPECT_TRUE(m_dlg.OnInitDialog());
        m_dlg.show();
        StoreCountdown(m_dlg.Engine(), "00:00:30");
    }

    QString TimeLabel() const { return Control<QLabel>(m_dlg, IDC_TIME_LABEL)->text(); }
    State StateNow() const { return m_dlg.Engine().Status().state; }
    // Brings the window into a state as the user would, through its start/stop button.
    void Enter(State state) {
        if (state == State::Idle) {
            return;
        }
        Control<QPushButton>(m_dlg, IDC_START_STOP)->click();
        m_services.PassSecond();
        if (state == State::Paused) {
            m_dlg.Engine().Pause();
        } else if (state == State::Alerting) {
            while (m_services.m_timers.IsActive(TIMER_COUNTDOWN)) {
                m_services.PassSecond();
            }
        }
        ASSERT_EQ(StateNow(), state);
    }
    static CommandLine Command(Action action) {
        CommandLine command;
        command.action = action;
        return command;
    }
    static CommandLine Start(int nSeconds, std::optional<QString> strName, bool bReplace = false) {
        CommandLine command = Command(Action::Start);
        command.nSeconds = nSeconds;
        command.strName = std::move(strName);
        command.bReplace = bReplace;
        return command;
    }

    CProgramFolder m_folder;
    CWindowServices m_services;
    CTimerDlg m_dlg{m_services.Services()};
    CCommandHandler m_handler{m_dlg};
};

// Each command in each state, over the wire as a later start sends it: what the window does and
// what that start ends with.
TEST_F(CommandHandler, EachCommandActsWhereItMeansSomethingAndIsRefusedWhereItDoesNot) {
    const struct {
        State from;
        Action action;
        int nExitCode;
        State to;
    } cases[] = {
        {State::Idle, Action::Stop, 0, State::Idle},
        {State::Running, Action::Stop, 0, State::Idle},
        {State::Paused, Action::Stop, 0, State::Idle},
        {State::Alerting, Action::Stop, 0, State::Idle},
        {State::Idle, Action::Pause, 1, State::Idle},
        {State::Running, Action::Pause, 0, State::Paused},
        {State::Paused, Action::Pause, 0, State::Paused},
        {State::Alerting, Action::Pause, 1, State::Alerting},
        {State::Idle, Action::Resume, 1, State::Idle},
        {State::Running, Action::Resume, 0, State::Running},
        {State::Paused, Action::Resume, 0, State::Running},
        {State::Alerting, Action::Resume, 1, State::Alerting},
        {State::Idle, Action::Snooze, 1, State::Idle},
        {State::Running, Action::Snooze, 1, State::Running},
        {State::Paused, Action::Snooze, 1, State::Paused},
        {State::Alerting, Action::Snooze, 0, State::Running},
        {State::Running, Action::Status, 0, State::Running},
        {State::Alerting, Action::Open, 0, State::Alerting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << int(c.from) << " action " << int(c.action));
        Enter(c.from);
        const std::optional<CommandReply> reply =
            DecodeReply(m_handler.Serve(EncodeCommand(Command(c.action))));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->nExitCode, c.nExitCode);
        EXPECT_EQ(reply->strErr.isEmpty(), c.nExitCode == 0) << reply->strErr.toStdString();
        EXPECT_EQ(StateNow(), c.to);
        if (StateNow() != State::Idle) {
            m_dlg.Engine().OnStartStop();
        }
        ASSERT_EQ(StateNow(), State::Idle);
    }
    const std::optional<CommandReply> reply =
        DecodeReply(m_handler.Serve("{\"command\":\"quit\"}"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->nExitCode, 2);
}

TEST_F(CommandHandler, AStartIsRefusedWhileACountdownRunsUnlessItReplacesIt) {
    const CommandReply started = m_handler.Run(Start(3, QStringLiteral("Tea")));
    EXPECT_EQ(started.nExitCode, 0);
    EXPECT_EQ(StateNow(), State::Running);
    EXPECT_EQ(TimeLabel(), "00:00:03");
    EXPECT_EQ(m_dlg.Engine().Settings().m_strAlertName, "Tea");
    m_services.PassSecond();
    m_services.PassSecond();
    for (const State state : {State::Running, State::Paused, State::Alerting}) {
        SCOPED_TRACE(int(state));
        if (state == State::Paused) {
            m_dlg.Engine().Pause();
        } else if (state == State::Alerting) {
            m_dlg.Engine().Resume();
            while (m_services.m_timers.IsActive(TIMER_COUNTDOWN)) {
                m_services.PassSecond();
            }
        }
        ASSERT_EQ(StateNow(), state);
        const QString strLabel = TimeLabel();
        const CommandReply refused = m_handler.Run(Start(60, QStringLiteral("Egg")));
        EXPECT_EQ(refused.nExitCode, 1);
        EXPECT_TRUE(refused.strErr.contains("--replace")) << refused.strErr.toStdString();
        EXPECT_EQ(StateNow(), state) << "untouched";
        EXPECT_EQ(TimeLabel(), strLabel);
        EXPECT_EQ(m_dlg.Engine().Settings().m_strAlertName, "Tea");
    }
    const CommandReply replaced = m_handler.Run(Start(3600, std::nullopt, true));
    EXPECT_EQ(replaced.nExitCode, 0);
    EXPECT_EQ(StateNow(), State::Running);
    EXPECT_EQ(TimeLabel(), "01:00:00");
    EXPECT_EQ(m_dlg.Engine().Status().strName, "Tea") << "without --name the name stays";
    EXPECT_FALSE(m_services.m_pPlayer && m_services.m_pPlayer->IsPlaying());
    const CommandReply status = m_handler.Run(Command(Action::Status));
    EXPECT_TRUE(status.strOut.startsWith("running 01:00:00 ")) << status.strOut.toStdString();
    EXPECT_TRUE(status.strOut.endsWith(" Tea\n"));
}

// A name is checked as the entry dialog checks it, with the entry dialog's messages in the
// window's language, and a refused one starts nothing.
TEST_F(CommandHandler, ANameIsCheckedAsTheEntryDialogChecksIt) {
    const struct {
        const char* name;
        const char* error;  // empty: taken, trimmed
    } cases[] = {
        {"  茶  ", ""},
        {"六个中文字啊", ""},
        {"", "请输入倒计时名称。"},
        {"   ", "请输入倒计时名称。"},
        {"七个中文字啊啊", "合法的倒计时名称为6个中文字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandReply reply = m_handler.Run(Start(60, QString::fromUtf8(c.name)));
        if (*c.error == '\0') {
            EXPECT_EQ(reply.nExitCode, 0);
            EXPECT_EQ(m_dlg.Engine().Settings().m_strAlertName,
                      QString::fromUtf8(c.name).trimmed());
            m_dlg.Engine().OnStartStop();
        } else {
            EXPECT_EQ(reply.nExitCode, 1);
            EXPECT_TRUE(reply.strErr.contains(QString::fromUtf8(c.error)))
                << reply.strErr.toStdString();
            EXPECT_EQ(StateNow(), State::Idle);
        }
    }
}

// The window answers in the language it speaks to its user, whatever the later start's; the
// option names stay as they are typed.
TEST_F(CommandHandler, ARefusalComesInTheWindowsLanguage) {
    Enter(State::Running);
    const struct {
        CommandLine command;
        const char* chinese;
        const char* english;
    } cases[] = {
        {Command(Action::Snooze), "vorlane: 当前没有提醒\n", "vorlane: no alert is on\n"},
        {Start(60, std::nullopt), "vorlane: 已有倒计时正在进行；如需替换，请加上 --replace\n",
         "vorlane: a countdown is running; add --replace to replace it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        const CommandReply chinese = m_handler.Run(c.command);
        EXPECT_EQ(chinese.nExitCode, 1);
        EXPECT_EQ(chinese.strErr, QString::fromUtf8(c.chinese));
        CEnglishModuleGuard english;
        ASSERT_TRUE(english.IsLoaded());
        EXPECT_EQ(m_handler.Run(c.command).strErr, QString::fromUtf8(c.english));
    }
    const std::optional<CommandReply> garbled =
        DecodeReply(m_handler.Serve("{\"command\":\"quit\"}"));
    ASSERT_TRUE(garbled);
    EXPECT_EQ(garbled->strErr, QString::fromUtf8("vorlane: 窗口无法识别该命令\n"));
    EXPECT_EQ(StateNow(), State::Running) << "no refusal touched the countdown";
}

TEST_F(CommandHandler, ASecondPlainStartBringsBackAMinimizedWindow) {
    m_dlg.showMinimized();
    ASSERT_TRUE(m_dlg.isMinimized());
    EXPECT_EQ(m_handler.Run(Command(Action::Open)).nExitCode, 0);
    EXPECT_FALSE(m_dlg.isMinimized());
    EXPECT_TRUE(m_dlg.isVisible());
}

// A later start may reach the window while a message of the start-up is open, or while the
// window is ending: it is told so, and nothing acts on a window that is not set up.
TEST(CommandHandlerReadiness, OnlyASetUpOpenWindowActsOnCommands) {
    const struct {
        const char* what;
        CProgramFolder::Sounds sounds;
        bool bInit;
        bool bReady;
    } cases[] = {
        {"before the set-up", CProgramFolder::Sounds::Empty, false, false},
        {"its sound folder unusable", CProgramFolder::Sounds::None, true, false},
        {"set up", CProgramFolder::Sounds::Empty, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProgramFolder folder(c.sounds);
        CWindowServices services;
        CTimerDlg dlg{services.Services()};
        int nReadySignals = 0;
        QObject::connect(&dlg, &CTimerDlg::Ready, [&nReadySignals] { ++nReadySignals; });
        if (c.bInit) {
            ASSERT_TRUE(dlg.OnInitDialog());
        }
        EXPECT_EQ(nReadySignals, c.bReady ? 1 : 0);
        CCommandHandler handler(dlg);
        CommandLine start;
        start.action = Action::Start;
        start.nSeconds = 2;
        const CommandReply reply =
            DecodeReply(handler.Serve(EncodeCommand(start))).value_or(CommandReply{});
        EXPECT_EQ(reply.nExitCode, c.bReady ? 0 : 1);
        EXPECT_EQ(reply.strErr,
                  c.bReady
                      ? QString()
                      : QStringLiteral("vorlane: 窗口尚未就绪，不能执行命令；请在窗口打开后重试\n"))
            << reply.strErr.toStdString();
        EXPECT_EQ(dlg.Engine().Status().state, c.bReady ? State::Running : State::Idle);
    }
}

TEST_F(CommandHandler, AWindowThatHasClosedActsOnNoMoreCommands) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_dlg, &escape);
    ASSERT_FALSE(m_dlg.isVisible());
    const CommandReply reply = m_handler.Run(Start(60, std::nullopt));
    EXPECT_EQ(reply.nExitCode, 1);
    EXPECT_EQ(StateNow(), State::Idle);
}

}  // namespace
