#pragma once

#include <QObject>

class QKeyEvent;

// Tells a key's repeats from its presses, wherever in the program their key events went. X sends
// each repeat of a held key as a release and a press at one server time, and Qt marks the press
// as a repeat only when the press has reached it by the time it handles the release, which a
// busy program cannot promise; the release seen here, in whichever window, settles it.
class CKeyRepeatWatch final : public QObject {
  public:
    // Watches every key event of the application from now until it is destroyed.
    explicit CKeyRepeatWatch(QObject* pParent = nullptr);

    // Whether the press is a repeat of a key held down rather than a press of its own.
    bool IsRepeat(const QKeyEvent& press) const;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    int m_nReleasedKey = 0;
    // The server time of that key's last release; 0 for events without one (made by a program).
    quint64 m_nReleasedAt = 0;
};
