#pragma once

#include <QString>

// The desktop's clipboard as the program uses it: plain text only. Tests substitute it for the
// outcomes a desktop cannot be made to give on demand, a clipboard that cannot be had or one that
// does not keep what it was given.
class IClipboard {
  public:
    virtual ~IClipboard();

    // False when the clipboard cannot be had at all; nothing on it has been touched then.
    virtual bool IsAvailable() = 0;

    // Replaces the clipboard's contents with the text.
    virtual void SetText(const QString& strText) = 0;

    // The text the clipboard holds now.
    virtual QString Text() = 0;
};
