#pragma once
// What the game flow asks of the table display: the status bar's items and texts, the start
// button, the undo button, the trick area and the rules panel. The state the game relies on
// (WaitingForStart, CanUndo, the stock position while the start button waits) is kept whether
// or not a window shows it; drawing happens only while the main window is loaded.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace table {

// A picture area of the main window, in pixels.
struct Area {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    qint16 Visible = 0;
    qint16 Enabled = -1;
};

struct TableServicesState {
    qint16 WaitingForStart = 0;
    qint16 StartPointerMoved = 0;
    qint16 CanUndo = 0;
    qint16 ButtonStates[7] = {};
    qint16 AutoPlayButtonsShown = 0;
    qint16 ButtonsLeft = 0;
    qint16 ButtonsRight = 0;
    qint16 ButtonSize = 22;
    qint16 CentreItem = 0;        // the large centre button now drawn: 995, 997, 998 or 999
    QString CentreCaption;

    // The table areas, laid out for 72-pixel cards in a 640 x 480 window until the layout
    // of the table display places them.
    Area Table{88, 104, 460, 180, 0, -1};
    Area PlayerArea{1, 284, 630, 96, 0, -1};
    Area OpponentArea{94, 1, 448, 96, 0, -1};
    Area DiscardArea{90, 104, 264, 180, 0, -1};
    Area DeckBox{8, 106, 72, 96, 0, -1};
    Area StatusBar{0, 400, 640, 44, 0, -1};
    Area Scoresheet{552, 104, 84, 180, 0, -1};
    Area Rules{552, 290, 84, 60, 0, -1};

    QString RulesHeading;          // the rules panel as last drawn
    QStringList RulesLines;
};

extern TableServicesState Services;

// Status bar.
void DrawButtonDown(int item);
void DrawButtonUp(int item);
void ShowButtons(int group);
void SetCanUndo(bool canUndo);
void DisplayGameCounter();
void ClearCounters();
void ClearStatusBar();
void RedrawStatusBar(bool clearFirst);
void RefreshStatusBar();
void ShowStartButton(bool movePointer);
void PrintOnStatusBar(const QString& text, int x, int y);
void EnableStatusBar(bool enabled);

// Table areas.
void ClearDiscard(bool refresh);
void ClearDeckBox();
void ClearScoresheet();
void ClearDisplay(int mode);
void RedrawDisplay();
void BoxClear(Area& box, double x, double y, double width, double height, qint32 colour);

// Rules panel: draws the heading and lines, or hides the panel.
void DrawRulesPanel(const QString& heading, const QStringList& lines);
void HideRulesPanel();

} // namespace table
