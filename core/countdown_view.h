#pragma once

#include <QString>

// What the countdown engine shows, plays and asks for: the main window implements it, a test
// records it. Every call comes from the engine's own thread, inside one of its steps.
class ICountdownView {
  public:
    // The two texts the engine shows: the countdown's name and its time.
    enum class Label { Name, Time };

    virtual ~ICountdownView();

    virtual void SetLabelText(Label label, const QString& strText) = 0;
    virtual void SetLabelVisible(Label label, bool bVisible) = 0;
    virtual bool IsLabelVisible(Label label) const = 0;
    // What the label says when the pointer rests on it; empty for nothing.
    virtual void SetLabelTip(Label label, const QString& strTip) = 0;
    virtual void DrawRing(float fAngle) = 0;
    virtual void ShowIdleLook() = 0;
    virtual void ShowRunningLook() = 0;
    // A paused countdown's time stands still, greyed.
    virtual void ShowPaused(bool bPaused) = 0;
    // The popup slides in, or out, after any slide still moving; the view tells the engine
    // OnNotifyShown and OnNotifyHidden when each is done.
    virtual void BeginSlideIn() = 0;
    virtual void BeginSlideOut() = 0;
    // Tells the user that the alert will not be heard (%1 of the text is strFile), without
    // holding up the alert.
    virtual void ShowSoundWarning(unsigned nTextId, const QString& strFile) = 0;
    // The desktop's own notice of the alert, for a user who may not be looking at the window,
    // in place of the one shown: the countdown's name, when its time was up, and why its sound
    // is not heard when nWhyTextId is set (%1 of it is strFile). While bAlerting it offers to
    // stop and to snooze the alert; after an alert that ended by itself it only tells of it.
    virtual void PostAlertNotice(unsigned nWhyTextId, const QString& strFile, bool bAlerting) = 0;
    virtual void WithdrawAlertNotice() = 0;
    // False where the window system does not let a program put a window where it likes (Wayland):
    // the popup would not be seen at its place, and the desktop's notice is shown for it.
    virtual bool CanPlacePopup() const = 0;
    // Said once to a screen reader, wherever the user is: a change of the countdown's state, or
    // where it stands when the user asks. Never each second, which would drown everything else.
    virtual void Announce(const QString& strText) = 0;
    // An error message under the error caption, shown once the engine's step is done, so that
    // no click in a message box's own event loop can run the engine half-way through one.
    virtual void ShowError(unsigned nMessageId) = 0;
};
