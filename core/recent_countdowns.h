#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A countdown as it was last applied: its name and its duration as "hh:mm:ss".
struct RecentCountdown {
    QString strName;
    QString strDuration;

    bool operator==(const RecentCountdown&) const = default;
};

// The countdowns applied lately, most recent first, each (name, duration) once, so that the
// entry dialog can offer them again. Only countdowns that could be applied again are kept: a
// name with more than blanks and a duration that can be counted.
class CRecentCountdowns {
  public:
    static constexpr int kMaxCount = 8;

    const QList<RecentCountdown>& Entries() const { return m_arrEntries; }
    bool IsEmpty() const { return m_arrEntries.isEmpty(); }

    // To the top; one already there moves up instead of showing twice, and the oldest beyond
    // kMaxCount goes.
    void Add(const QString& strName, const QString& strDuration);

    // The stored values in the order they are stored, most recent first: one that is not an
    // entry (hand-edited, cut short) is passed over, and a repeat or one beyond kMaxCount
    // dropped.
    void SetStoredValues(const QStringList& values);
    QStringList StoredValues() const;

    // One entry as a value of the settings file: the duration, then the name in double quotes,
    // with a backslash before a quote or backslash and every character a line of the file
    // cannot hold as \uXXXX. Whatever the name holds, it reads back exactly; the blanks around
    // a value that the file's reader trims are outside the quotes.
    static QString Encode(const RecentCountdown& entry);
    // Nothing for a value that is not in that form or holds no countdown that can be applied.
    static std::optional<RecentCountdown> Decode(const QString& strValue);

  private:
    static bool CanApply(const QString& strName, const QString& strDuration);

    QList<RecentCountdown> m_arrEntries;
};
