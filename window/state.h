#pragma once
// Program-wide values of the main window.
#include <QString>
#include <QtGlobal>

namespace window {

struct MainState {
    qint16 StartupDone = 0;        // -1 once the one-shot start timer has finished the start-up
    qint16 StartHiddenMode = 0;    // -1 when the command line is "/S"
    float DefaultMasterFontSize = 8.25f;
    qint16 MainLoaded = 0;         // the main window exists; drawing services skip their work without it
    qint16 StartupInProgress = 0;  // -1 only during the load handler's first card-sheet build
    qint16 DraggingCard = 0;       // the person drags a card with the mouse
    qint16 DeckUpDuringDown = 0;   // the stock's release came while its press was still handled
    qint16 ModalWindowUp = 0;      // a window that places the pointer itself stands over the table
    qint16 StatusButtonHeld = 0;   // the status-bar item held under the pointer, 0 none

    // ---- The hand's mouse gesture.
    qint16 PressedCard = 0;        // the card at PressedHandPosition when it was pressed
    qint16 HitTestX = 0;           // the last point a hit test looked at, whole pixels
    qint16 HitTestY = 0;
    qint16 DragStartX = 0;         // the press point; (0, 0) once the dragged card has moved
    qint16 DragStartY = 0;
    qint16 LastDragX = 0;          // where the floating card was last moved with the pointer
    qint16 LastDragY = 0;
    qint16 HandDropArmed = 0;      // a release here is a drop back on the hand
    qint16 ArmedPlayPosition = 0;  // the card a first protected release armed, 0 none

    // ---- The mouse contract of the table areas. The release guard and the press-seen flag are
    // game::Deal.MouseUpInProgress[0] and [1]: the game flow clears the guard too.
    qint16 IgnoreNextUp = 0;       // a double-click: the next release is skipped
    qint16 MoveInProgress = 0;     // a drag step on the hand runs
    qint32 MoveCounter = 0;        // moves with a button held since the accepted press
    qint32 LastQueuedMove = 0;
    qint16 PendingButton = 0;      // the one event held back while a drag step runs
    qint16 PendingShift = 0;
    qint16 PendingX = 0;
    qint16 PendingY = 0;
    qint16 PendingKind = 0;        // 0 none, 1 a move, 2 a release
    qint16 QuickPeekShown = 0;     // the computer's hand shows face up while the press is held
    qint16 PlayerAreaUpRunning = 0; // the hand's release is being handled
    qint16 MouseOverStatusBar = 0; // the status bar's hover runs

    // ---- Start-up.
    qint16 MainLoadStarted = 0;    // the load handler has begun; a second load does nothing
    // The command line as received; after the command-line stages the player's scoreboard file,
    // "newfilecreated" when this start made it, or empty. The finishing step calls it CommandLineText.
    QString StartArgument;
    qint16 SwitchedStart = 0;      // started by a sibling program ("...!SWITCH!")
    QString PendingPlayerName;     // the player a sibling program's start names
    // The skill levels' names, as the status bar's scores and the windows show them; the load
    // handler fills them again.
    QString SkillNames[6] = {"Carefree", "Novice", "Standard", "Expert", "Champion", "Master"};
    qint16 ResumedGame = 0;        // the game in progress was read back at start
    qint16 ResumeResult = 0;       // 0 read or none, 1 version mismatch, 2 corrupt, 3 scoreboard mismatch
    qint16 CheckSprec = 0;         // 2 while the speech-recognition check runs, 3 once its stall was told
    qint16 FirstStartPending = 0;  // no player was ever stored: the first start for this user
    qint16 WelcomeChoice = 0;      // 1 "Skip", 2 "Tutorial" in the first-run welcome
    QString HelpFile;              // the help file and its first page
    QString StartFontName;         // the master font the start chose, before the player's own

    // ---- Shut-down and resize.
    qint16 FormUnloading = 0;      // a closing handler of the main window has run
    qint16 ClosingMode = -1;       // the close reason of the shut-down under way, -1 none
    qint16 LastWindowState = 0;    // 0 normal, 1 minimised, 2 maximised, at the last resize
    qint16 StateBeforeMinimise = 0;
};

extern MainState Main;

} // namespace window
