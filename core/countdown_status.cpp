#include "core/countdown_status.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/countdown_name.h"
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
    // One line, whatever the name holds: a script reads one, and a direction override in the
    // name would reorder the fields before it in a terminal.
    if (!strName.isEmpty()) {
        strLine += ' ' + NameOnOneLine(strName);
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
    // The writer escapes only what JSON must, the C0 controls and lone surrogates; the other
    // layout controls are escaped too, so that the object prints as one line in its order. They
    // can stand only inside a string, where the escape means the same.
    const QString strJson = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QString strEscaped;
    strEscaped.reserve(strJson.size());
    for (const QChar c : strJson) {
        if (IsLayoutControl(c.unicode())) {
            strEscaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            strEscaped += c;
        }
    }
    return strEscaped.toUtf8();
}
