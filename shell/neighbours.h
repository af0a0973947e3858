#pragma once
// The shell's door upward: the trap hands a caught fault to the error reporter of the program
// layer, the pointer code runs the main window's pointer timer and asks about the status bar's
// hover, and the message box reaches the main window's pointer and raising, the online link, the
// score window, the file selector, the online agreement window and the end of the game flow's
// busy state.
// Start-up fills it; left empty, the trap keeps the fault in the shell's state and the box skips
// the call.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace shell {

struct NeighbourCalls {
    std::function<void(qint32 number, const QString& description, const QString& location, qint32 line)> ReportError;
    std::function<void()> CheckMousePosition;        // the pointer back to the table after a box closes
    std::function<void()> RaiseMain;                 // the main window out of the taskbar or tray
    std::function<void(bool on)> SetEventCatcher;    // deferred online actions run while a box is up
    std::function<void()> CloseSplash;               // closes the splash and clears SplashShowing
    std::function<void()> ShowScoreboard;            // the score window, modal, on ScoreDisplayRequest
    std::function<void()> ClearMustWait;             // the game flow's busy state ends
    std::function<QString(const QString& title, const QString& pattern, const QString& current)>
        GetFileSpec;                                 // the file selector window, modal
    std::function<void()> ShowPrefNeg;               // online play's preference-agreement window, modal
    std::function<void(bool on)> RunMouseTimer;      // the main window's pointer timer starts or stops
    std::function<bool()> MouseOverStatusBar;        // the status bar's hover is running
};

extern NeighbourCalls Neighbours;

} // namespace shell
