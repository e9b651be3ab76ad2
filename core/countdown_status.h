#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// Where a countdown stands, as a panel or a script asks for it.
struct CountdownStatus {
    enum class State { Idle, Running, Paused, Alerting };

    State state = State::Idle;
    int nRemainSeconds = 0;  // as the window shows it
    // When the alert comes, while the countdown runs.
    std::optional<QDateTime> endTime;
    QString strName;  // empty when idle

    // "running 00:04:59 14:32:05 Tea": the state, the time left, the end time in 24-hour form
    // or "-", and the name, which may hold spaces, last, with any layout control replaced.
    QString Line() const;
    // The same as one JSON object, without a newline; the end time with its offset from UTC, and
    // every layout control in the name escaped.
    QByteArray Json() const;
};
