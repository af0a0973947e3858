#pragma once
// Program-wide values of the application shell.
#include "platform/trayrecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace shell {

inline constexpr char kProductName[] = "Corvane Duel";
inline constexpr char kMakerName[] = "Pellmoor Games";
inline constexpr char kMainCaption[] = "Corvane Duel by Pellmoor Games";
// The notification-area icon's tips.
inline constexpr char kTrayTip[] = "Corvane Duel";
inline constexpr char kTrayTipMinimized[] = "Corvane Duel (Minimized)";
inline constexpr char kTrayTipSleeping[] = "Corvane Duel (Sleeping)";
// Said once a run when a sleep as an icon finds no notification area.
inline constexpr char kNoTrayNotice[] = "This desktop has no notification area for the Corvane Duel icon.\r\n\r\n"
                                        "Corvane Duel sleeps minimized on the taskbar instead: "
                                        "click its taskbar button to wake it.";
inline constexpr char kVersionText[] = "2019";
inline constexpr char kBuildNumber[] = "191026";
inline constexpr char kProgramName[] = "Corvane"; // the program file's name without extension
inline constexpr char kMutexName[] = "PLGCORVANE";
inline constexpr char kDevMarkerFile[] = "devmode.plg";
// Support's mailbox: the error report's clipboard e-mail and the support e-mail window.
inline constexpr char kSupportAddress[] = "support@pellmoor-games.example";

struct ShellState {
    // Folders, fixed once at start.
    QString ProgramFolder;
    QString MakerFolder;
    QString DataFolder;
    qint16 DiagnosticMode = 0;

    // Error reporter.
    qint16 ErrorReportState = 0; // 0 none, 1 one reported, 2 ending after repeated faults
    qint16 ErrorsContinuable = 0; // "MainLoadComplete" elsewhere: the load handler has finished
    QString DiagFilePath;
    qint16 EmailerPurpose = 0;   // 1 error report, 2 diagnostic file, 3 e-mail to the maker
    qint16 EmailNotCreated = 0;  // -1 when the mail program did not take the e-mail
    // The last fault the trap caught while no reporter stood behind its door.
    qint32 LastFaultNumber = 0;
    QString LastFaultText;
    QString LastFaultLocation;
    qint32 LastFaultLine = 0;
    qint32 FaultCount = 0;

    // Event pump and stopwatch.
    qint64 StopwatchStart = 0;
    qint16 InDoEvents = 0;

    // Message box.
    qint16 MessageBoxUp = 0;
    QString DialogCaption;           // the caption of the open box
    QString DialogButtonCaptions[4];
    qint16 DialogDefaultButton = 0;
    qint16 DialogResult = -998;
    QString DialogSpeechText;
    qint16 DialogSpeechVoice = 0;
    QString DialogSpeechLine;
    qint16 NestedWindowOpen = 0;
    qint16 ConfirmRemarkOffset = 0;  // "Are You Sure?" speaks its remark from this many situations on
    qint16 TutorialShiftDown = 0;
    qint16 BoxPointerCode = 96;      // the pointer the open box found and puts back
    QString SavedVoiceButtons[4];    // the voice words of the dialog under the open box
    qint16 SavedVoiceTaken = 0;      // they were taken when the box opened

    // Bell and wave volume.
    quint32 SavedWaveVolume = 0;
    qint16 SoundAvailable = 0;

    // Mouse pointer: the code shown, and the flag that applies a code even when it is shown already.
    qint16 CurrentPointerCode = 0;   // the value last set for the whole program (code, or its shape)
    qint16 MousePointerRefresh = 0;
    qint16 FormPointerCustom = 0;    // -1 once the pointer was moved to the main window alone
    qint16 MouseFramePos = 0;        // 1 inside, 0 on the sizing frame, -1 outside; -99 standard pointers
    qint16 AppliedPointerValue = 0;  // an unchanged value is not applied again
    qint16 LoadedCursorCode = 0;     // whose picture the Icons window's cursors image holds; 0 none yet
    qint16 DoubleClickCount = 0;   // double-clicks on the table since the last advisory

    // File selector.
    QString SelectorResult;

    // Help: decided once at start whether the help pages are there to show.
    qint16 HtmlHelpAvailable = 0;

    // Tips of the day: read at the first showing of a run and kept in memory until its end.
    QStringList TipTexts;          // 1-based, element 0 unused: optional reference and "|", then the text
    qint16 TipCount = 0;
    QList<qint16> TipShownCounts;  // 1-based, element 0 unused: showings of each tip in this run
    qint16 TipShowLimit = 1;       // a tip can be chosen while its count is below this
    qint16 CurrentTip = 0;
    qint16 TipReference = 0;       // help context of the tip on display, 0 for none
    bool TipsLoaded = false;

    // The person has been told this run that the store could not be written.
    qint16 SaveFailureTold = 0;

    // The splash window (or the about box) is on screen.
    qint16 SplashShowing = 0;
    qint16 AboutBoxMode = 0;     // the About command showed the window: it behaves as the about box since

    // System details, asked once at start.
    float ScreenScaleX = 1;      // twips per pixel / 15: 1 at 96 dots per inch
    float ScreenScaleY = 1;
    QString SystemDescription;   // the real system: its name, kernel and machine

    // The notification area, sleeping instead of quitting, and the end of start-up.
    platform::TrayIconRecord TrayIconData; // the icon's record; its tip field holds the tip
    qint16 ExitToTrayPending = 0;  // the notification-area icon is shown
    qint16 ToolbarReshowPending = 0; // the toolbar was hidden for the notification area
    qint16 NoTrayNoticeGiven = 0;    // the person has been told that sleep keeps the taskbar button
    qint16 RestoreInProgress = 0;  // guards RestoreFromTray against a nested call
    qint16 MusicStoppedForSleep = 0; // music stopped on going to sleep starts again on return
    qint32 SavedExStyle = 0;       // the style that gives the taskbar button back; 0 none
    qint32 LastHiddenStyle = 0;    // the style noted by the last hiding of the taskbar button
    qint32 LastShownStyle = 0;     // the style noted by the last showing of it
    qint16 TaskbarSwitchBusy = 0;  // guards SetShowInTaskbar against a nested call
    QString WindowSearchText;      // the window search: the text sought in titles
    qint32 FoundWindowHandle = 0;  // the window it found, 0 none
    qint16 WindowMatchCount = 0;   // how many titles held the text
    qint32 RunningHwnd = 0;        // the running copy's main window, as it wrote it to the store

    // Running state between two copies: 1 starting, 2 finished starting.
    qint16 RunState = 0;

    // End of the program.
    qint16 ProgramEnding = 0;
    qint16 AccessClosed = 0;
    qint16 EndingRequested = 0;
    // The support e-mail window: 1 error report, 2 diagnostic file, 3 support e-mail.
    QString EmailAttachment;     // the file the e-mail carries
    QString EmailReportText;     // the error report's text (purpose 1)
    qint16 SessionKept = 0;         // the last ending was called off by the person (Cancel, No)
};

extern ShellState App;

} // namespace shell
