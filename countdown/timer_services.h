#pragma once

#include "platform/repeating_timer.h"
#include "sound/music_player.h"
#include "sound/sound_check.h"

class CRegistryStore;
class IBootClock;
class IDesktopLauncher;
class IDesktopNotifier;
class IMessageBox;
class ITimerDialogs;

// What the main window needs from outside itself. The program hands it the real services;
// tests hand it stand-ins for the answers a person or the desktop would give.
struct TimerServices {
    IMessageBox& rMessageBox;
    // Where a language chosen from the menu is stored for the next start.
    CRegistryStore& rRegistry;
    IDesktopLauncher& rLauncher;
    ITimerDialogs& rDialogs;
    MusicPlayerFactory pfnMakePlayer;
    // How the alert sound is checked at a countdown's start; what blocks runs off the GUI thread.
    SoundCheckSteps soundCheck;
    // What the countdown is timed by; tests make it jump as a suspend would.
    const IBootClock& rClock;
    // The window's timers: the countdown's second, the labels' blink and the sound's watch.
    RepeatingTimerFactory pfnMakeTimer;
    // The desktop's own notices, which tell of an alert wherever the user is.
    IDesktopNotifier& rNotifier;
};
