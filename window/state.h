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
    // The skill levels' names, as the status bar's scores and the windows show them.
    QString SkillNames[6] = {"Carefree", "Novice", "Standard", "Expert", "Champion", "Master"};
};

extern MainState Main;

} // namespace window
