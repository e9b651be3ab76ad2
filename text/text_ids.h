#pragma once

// The numbers of the texts the program loads; both resource modules carry them.
namespace TextId {

// Tooltips, captions and names.
constexpr unsigned StartTip = 1;
constexpr unsigned StopTip = 2;
constexpr unsigned ResetTip = 3;
constexpr unsigned SettingsTip = 4;
constexpr unsigned DonateTip = 5;
constexpr unsigned ExitTip = 6;
constexpr unsigned MoreTip = 7;
constexpr unsigned ProductName = 8;
constexpr unsigned CaptionError = 9;
constexpr unsigned CaptionNotice = 10;
constexpr unsigned CaptionExit = 11;
constexpr unsigned LabelFont = 12;
constexpr unsigned HeadingFont = 13;
constexpr unsigned NotifyFont = 14;
// The popup's small texts: its snooze link and its line of when the time was up.
constexpr unsigned SnoozeLinkFont = 130;
constexpr unsigned TimeWasUpFont = 131;
constexpr unsigned NameTip = 44;
constexpr unsigned HoursTip = 45;
constexpr unsigned MinutesTip = 46;
constexpr unsigned SecondsTip = 47;
constexpr unsigned CalculateTip = 48;
constexpr unsigned TimePickerTip = 49;
constexpr unsigned CaptionNewTimer = 67;
constexpr unsigned AboutCaption = 66;
constexpr unsigned PreviewTip = 60;
constexpr unsigned PreviewStopTip = 61;
constexpr unsigned SelectTip = 62;
constexpr unsigned CancelTip = 63;

// Messages.
constexpr unsigned MsgFileDenied = 15;
constexpr unsigned MsgUnknownError = 16;
constexpr unsigned MsgCreateWindowFailed = 17;
constexpr unsigned MsgCountdownRunning = 18;
constexpr unsigned MsgSoundPlaying = 19;
constexpr unsigned ReallyExit = 20;
constexpr unsigned MsgStopFlashFailed = 21;
constexpr unsigned MsgStartCountdownFailed = 22;
constexpr unsigned MsgStopCountdownFailed = 23;
constexpr unsigned MsgStartWatchFailed = 24;
constexpr unsigned MsgStopWatchFailed = 25;
constexpr unsigned MsgFolderDenied = 26;
constexpr unsigned MsgFolderMissing = 27;
constexpr unsigned MsgFolderDamaged = 28;
constexpr unsigned MsgNameEmpty = 38;
constexpr unsigned MsgNameTooLong = 39;
constexpr unsigned MsgHoursWrong = 40;
constexpr unsigned MsgMinutesWrong = 41;
constexpr unsigned MsgSecondsWrong = 42;
constexpr unsigned MsgTimeAllZero = 43;
constexpr unsigned MsgTargetPassed = 50;
constexpr unsigned MsgAccessDenied = 51;
constexpr unsigned MsgNoBrowser = 52;
constexpr unsigned MsgOutOfMemory = 53;
constexpr unsigned MsgSharingViolation = 54;
constexpr unsigned MsgNoMailClient = 55;
constexpr unsigned MsgCopied = 57;
constexpr unsigned CaptionCopied = 58;
constexpr unsigned MsgCopyFailed = 59;
constexpr unsigned MsgWindowInitFailed = 64;
constexpr unsigned MsgRegistryWriteFailed = 87;
constexpr unsigned MsgRegistryReadFailed = 89;
constexpr unsigned MsgLanguageSet = 90;
// The alert sound: it failed at the alert (%1 the file), or a check at the countdown's start found
// that it will not be heard (%1 the file, for one that does not play).
constexpr unsigned MsgAlertSoundFailed = 106;
constexpr unsigned MsgSoundUnplayable = 107;
constexpr unsigned MsgNoSoundOutput = 108;
constexpr unsigned MsgSoundMuted = 109;
// The more menu's pause command, as it reads while counting and while paused.
constexpr unsigned MenuPause = 110;
constexpr unsigned MenuResume = 111;
// The time label's tip while counting: when the countdown ends (%1, a time of day).
constexpr unsigned EndsAt = 112;
// The more menu's snooze command, usable during an alert.
constexpr unsigned MenuSnooze = 113;
// The popup's note of when the alert began (%1, a time of day).
constexpr unsigned TimeWasUpAt = 114;
// The tip of the entry dialog's drop-down arrow that offers the countdowns applied lately.
constexpr unsigned RecentCountdownsTip = 115;
// The actions of the desktop's notice of an alert: stop it, and snooze it.
constexpr unsigned NoticeStop = 116;
constexpr unsigned NoticeSnooze = 117;
// A close whose save failed: %1 the file, %2 why.
constexpr unsigned MsgSaveFailed = 118;
// A countdown name that holds a character which would break a line or reorder the text.
constexpr unsigned MsgNameControlCharacters = 119;
// The window's refusals of a later start's command, shown after "vorlane: " on its terminal: it
// is not set up yet or is ending; the command came garbled; the command does not fit the state.
constexpr unsigned MsgNotReady = 120;
constexpr unsigned MsgCommandNotUnderstood = 121;
constexpr unsigned MsgNoCountdownRunning = 122;
constexpr unsigned MsgCountdownCannotGoOn = 123;
constexpr unsigned MsgNoCountdownPaused = 124;
constexpr unsigned MsgNoAlertOn = 125;
constexpr unsigned MsgCountdownRunningReplace = 126;
constexpr unsigned MsgCountdownNotStarted = 127;
// What a screen reader says once at a change of the countdown's state: a start (%1 the name, %2
// its length), a pause and a resume (%1 the time left), the alert (%1 the name).
constexpr unsigned AnnounceStarted = 132;
constexpr unsigned AnnouncePaused = 133;
constexpr unsigned AnnounceResumed = 134;
constexpr unsigned AnnounceTimeUp = 135;
// Said when asked (the T key): %1 the name, %2 the time left, or the length set when idle.
constexpr unsigned AnnounceTimeLeft = 136;
constexpr unsigned AnnounceSetFor = 143;
constexpr unsigned AnnouncePausedLeft = 144;
// A length as it is spoken: its hours, minutes and seconds, each in the singular for one.
constexpr unsigned SpokenOneHour = 137;
constexpr unsigned SpokenHours = 138;
constexpr unsigned SpokenOneMinute = 139;
constexpr unsigned SpokenMinutes = 140;
constexpr unsigned SpokenOneSecond = 141;
constexpr unsigned SpokenSeconds = 142;
// The words of the popup's picture, for those who cannot see it: its line and its button.
constexpr unsigned PopupTimesUp = 145;
constexpr unsigned PopupDismiss = 146;

// Settings of the program: the home page's address.
constexpr unsigned HomePage = 29;

// Names of stored data and their defaults: the same text in every module.
constexpr unsigned DefaultName = 30;
constexpr unsigned DefaultSound = 31;
constexpr unsigned LanguageValue = 68;
constexpr unsigned SettingsSection = 82;
constexpr unsigned SoundPathKey = 83;
constexpr unsigned RepAlertKey = 84;
constexpr unsigned LastTimerKey = 85;
constexpr unsigned AlertNameKey = 86;
constexpr unsigned RegistryKey = 88;
constexpr unsigned EnglishToChinese = 91;
constexpr unsigned FirstEnglishSoundName = 92;  // 92 to 97
constexpr unsigned FirstChineseSoundName = 98;  // 98 to 103, in the same order
constexpr unsigned ChineseToEnglish = 104;
constexpr unsigned AlertTypeKey = 105;
// The recent countdowns' section, and its keys' name before their number: "Recent1" the latest.
constexpr unsigned RecentSection = 128;
constexpr unsigned RecentKeyPrefix = 129;

}  // namespace TextId
