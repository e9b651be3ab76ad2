#pragma once

#include "platform/clipboard.h"

// The application's QClipboard. On X11 the text is served by this process, so it stays on the
// clipboard only while the program runs.
class CQtClipboard final : public IClipboard {
  public:
    bool IsAvailable() override;
    void SetText(const QString& strText) override;
    QString Text() override;
};
