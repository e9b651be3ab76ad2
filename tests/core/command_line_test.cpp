#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "core/command_line.h"
#include "core/countdown_status.h"

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, DurationsAsPeopleTypeThem) {
    const struct {
        const char* text;
        int nSeconds;  // 0: refused
    } cases[] = {
        {"90", 90},
        {"90s", 90},
        {"25m", 1500},
        {"1h30m", 5400},
        {"1h", 3600},
        {"1m30s", 90},
        {"1h0m5s", 3605},
        {"90m", 5400},
        {"1:30:00", 5400},
        {"01:30:00", 5400},
        {"0:0:1", 1},
        {"23:59:59", 86399},
        {"1", 1},
        {"86399", 86399},
        {"23h59m59s", 86399},
        // Outside 1 s to 23:59:59.
        {"0", 0},
        {"0s", 0},
        {"24h", 0},
        {"86400", 0},
        {"24:00:00", 0},
        {"00:00:00", 0},
        {"99999h", 0},
        // Not a duration, or one that can be read two ways.
        {"", 0},
        {"s", 0},
        {"h", 0},
        {"1h5", 0},
        {"1m30", 0},
        {"30m1h", 0},
        {"1.5h", 0},
        {"-5", 0},
        {"5:00", 0},
        {"1:60:00", 0},
        {"1:30:60", 0},
        {"1:30:0:0", 0},
        {" 5m", 0},
        {"5 m", 0},
        {"5M", 0},
        {"1h1h", 0},
        {"123:00:00", 0},
        {"5min", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDurationArgument(QString::fromUtf8(c.text)), c.nSeconds) << c.text;
    }
}

TEST(CommandLine, CommandsAndTheirMistakes) {
    const struct {
        QStringList arguments;
        std::optional<Action> action;  // none: refused with a reason
        int nSeconds = 0;
        std::optional<QString> strName = std::nullopt;
        bool bReplace = false;
        bool bJson = false;
    } cases[] = {
        {{}, Action::Open},
        {{"--start", "3s", "--name", "Tea"}, Action::Start, 3, "Tea"},
        {{"--name", "茶", "--start", "1:00:00", "--replace"}, Action::Start, 3600, "茶", true},
        {{"--start", "5m", "--name", "--stop"}, Action::Start, 300, "--stop"},
        {{"--stop"}, Action::Stop},
        {{"--pause"}, Action::Pause},
        {{"--resume"}, Action::Resume},
        {{"--snooze"}, Action::Snooze},
        {{"--status"}, Action::Status},
        {{"--json", "--status"}, Action::Status, 0, std::nullopt, false, true},
        {{"--help"}, Action::Help},
        {{"-h"}, Action::Help},
        {{"--version"}, Action::Version},
        {{"--start"}, std::nullopt},
        {{"--start", "0"}, std::nullopt},
        {{"--start", "tomorrow"}, std::nullopt},
        {{"--start", "5m", "--stop"}, std::nullopt},
        {{"--stop", "--pause"}, std::nullopt},
        {{"--status", "--status"}, std::nullopt},
        {{"--name", "Tea"}, std::nullopt},
        {{"--start", "5m", "--name", "A", "--name", "B"}, std::nullopt},
        {{"--start", "5m", "--name"}, std::nullopt},
        {{"--replace"}, std::nullopt},
        {{"--stop", "--json"}, std::nullopt},
        {{"--open"}, std::nullopt},
        {{"start"}, std::nullopt},
        {{"--start=5m"}, std::nullopt},
        {{"-platform", "xcb"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString strError;
        const std::optional<CommandLine> command = ParseCommandLine(c.arguments, strError);
        ASSERT_EQ(command.has_value(), c.action.has_value()) << strError.toStdString();
        if (!command) {
            EXPECT_FALSE(strError.isEmpty());
            continue;
        }
        EXPECT_EQ(command->action, *c.action);
        EXPECT_EQ(command->nSeconds, c.nSeconds);
        EXPECT_EQ(command->strName, c.strName);
        EXPECT_EQ(command->bReplace, c.bReplace);
        EXPECT_EQ(command->bJson, c.bJson);
    }
}

TEST(CommandLine, ACommandReachesTheWindowAsItWasGivenAndNothingElseDoes) {
    CommandLine start;
    start.action = Action::Start;
    start.nSeconds = 86399;
    start.strName = QStringLiteral("Tea \"=\\\n;");
    start.bReplace = true;
    CommandLine unnamed;
    unnamed.action = Action::Start;
    unnamed.nSeconds = 1;
    CommandLine status;
    status.action = Action::Status;
    status.bJson = true;
    for (const CommandLine& command : {start, unnamed, status, CommandLine{}}) {
        const QByteArray line = EncodeCommand(command);
        EXPECT_FALSE(line.contains('\n')) << "one line on the wire";
        const std::optional<CommandLine> back = DecodeCommand(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->action, command.action);
        EXPECT_EQ(back->nSeconds, command.nSeconds);
        EXPECT_EQ(back->strName, command.strName);
        EXPECT_EQ(back->bReplace, command.bReplace);
        EXPECT_EQ(back->bJson, command.bJson);
    }
    for (const char* request :
         {"", "start", "[]", "{}", R"({"command":"help"})", R"({"command":"version"})",
          R"({"command":"quit"})", R"({"command":"start"})", R"({"command":"start","seconds":0})",
          R"({"command":"start","seconds":86400})", R"({"command":"start","seconds":"5"})",
          R"({"command":"start","seconds":5,"name":7})", "{\"command\":\"stop\"", "\xff\xfe"}) {
        EXPECT_FALSE(DecodeCommand(request)) << request;
    }
    const CommandReply reply{1, QStringLiteral("out\n"), QStringLiteral("错误\n")};
    const std::optional<CommandReply> back = DecodeReply(EncodeReply(reply));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nExitCode, 1);
    EXPECT_EQ(back->strOut, reply.strOut);
    EXPECT_EQ(back->strErr, reply.strErr);
    EXPECT_FALSE(DecodeReply("{}"));
    EXPECT_FALSE(DecodeReply("garbage"));
}

// A later start hands the running window what its launcher gave it, and only what a launcher
// could have given: it goes on to the window manager as it is.
TEST(CommandLine, TheLaunchersTokensTravelWithTheCommandAndOnlyTheirs) {
    struct Case {
        const char* pszName;
        QByteArray startupId;
        QByteArray token;
        const char* pszStartupIdKept;
        const char* pszTokenKept;
    };
    const QByteArray longest(1024, 'a');
    const Case arrCases[] = {
        {"gtk-launch on X11", "gtk-launch-123-host-vorlane_TIME0", "",
         "gtk-launch-123-host-vorlane_TIME0", ""},
        {"a Wayland launcher gives both", "tok \"en\"", "tok \"en\"", "tok \"en\"", "tok \"en\""},
        {"a terminal gives none", "", "", "", ""},
        {"a line break would be a second message", "id\nremove: ID=x", "a\x01", "", ""},
        {"the longest a launcher makes", longest, "", longest.constData(), ""},
        {"longer than that", longest + 'a', longest + 'a', "", ""},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        CommandLine open;
        TakeLaunchTokens(open, c.startupId, c.token);
        EXPECT_EQ(open.strStartupId, QString::fromUtf8(c.pszStartupIdKept));
        EXPECT_EQ(open.strActivationToken, QString::fromUtf8(c.pszTokenKept));
        const std::optional<CommandLine> back = DecodeCommand(EncodeCommand(open));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->strStartupId, open.strStartupId);
        EXPECT_EQ(back->strActivationToken, open.strActivationToken);
    }
    // What another start sent that no launcher would make is dropped on the way in too, and the
    // command itself still holds.
    const std::optional<CommandLine> back =
        DecodeCommand(R"({"command":"open","startup_id":"a\nb","activation_token":7})");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->strStartupId.isEmpty());
    EXPECT_TRUE(back->strActivationToken.isEmpty());
}

TEST(CountdownStatusText, OneLineForScriptsAndOneObjectForPrograms) {
    CountdownStatus running;
    running.state = CountdownStatus::State::Running;
    running.nRemainSeconds = 4 * 3600 + 59 * 60 + 7;
    running.endTime = QDateTime(QDate(2026, 12, 16), QTime(19, 32, 5), QTimeZone(3600));
    running.strName = QStringLiteral("Green tea");
    EXPECT_EQ(running.Line(), "running 04:59:07 19:32:05 Green tea");
    const QJsonObject object = QJsonDocument::fromJson(running.Json()).object();
    EXPECT_EQ(object.value("state").toString(), "running");
    EXPECT_EQ(object.value("remaining").toString(), "04:59:07");
    EXPECT_EQ(object.value("remaining_seconds").toInt(), 17947);
    EXPECT_EQ(object.value("ends_at").toString(), "2026-12-16T19:32:05+01:00");
    EXPECT_EQ(object.value("name").toString(), "Green tea");

    CountdownStatus paused = running;
    paused.state = CountdownStatus::State::Paused;
    paused.endTime.reset();
    EXPECT_EQ(paused.Line(), "paused 04:59:07 - Green tea");
    EXPECT_TRUE(QJsonDocument::fromJson(paused.Json()).object().value("ends_at").isNull());
    CountdownStatus alerting;
    alerting.state = CountdownStatus::State::Alerting;
    alerting.strName = QStringLiteral("茶");
    EXPECT_EQ(alerting.Line(), "alerting 00:00:00 - 茶");
    EXPECT_EQ(CountdownStatus{}.Line(), "idle 00:00:00 -");
    EXPECT_EQ(QJsonDocument::fromJson(CountdownStatus{}.Json()).object().value("state").toString(),
              "idle");
}

}  // namespace
