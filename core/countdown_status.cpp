#include "core/countdown_status.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/time_text.h"

namespace {

QString StateName(CountdownStatus::State state) {
    switch (state) {
        case CountdownStatus::State::Running:
            return QStringLiteral("running");
        case CountdownStatus::State::Paused:
            return QStringLiteral("paused");
        case CountdownStatus::State::Alerting:
            return QStringLiteral("alerting");
        case CountdownStatus::State::Idle:
            break;
    }
    return QStringLiteral("idle");
}

}  // namespace

QString CountdownStatus::Line() const {
    // Scripts split on spaces, so the end time is one field in every locale.
    QString strLine =
        StateName(state) + ' ' + SecondsText(nRemainSeconds) + ' ' +
        (endTime ? endTime->toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("-"));
    if (!strName.isEmpty()) {
        strLine += ' ' + strName;
    }
    return strLine;
}

QByteArray CountdownStatus::Json() const {
    QJsonObject object{
        {QStringLiteral("state"), StateName(state)},
        {QStringLiteral("remaining"), SecondsText(nRemainSeconds)},
        {QStringLiteral("remaining_seconds"), nRemainSeconds},
        {QStringLiteral("ends_at"),
         endTime
             ? QJsonValue(endTime->toOffsetFromUtc(endTime->offsetFromUtc()).toString(Qt::ISODate))
             : QJsonValue()},
        {QStringLiteral("name"), strName},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
