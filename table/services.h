#pragma once
// What the game flow asks of the table display: the status bar's items and texts, the start
// button, the undo button, the trick area and the rules panel. The state the game relies on
// (WaitingForStart, CanUndo, the stock position while the start button waits) is kept whether
// or not a window shows it; drawing happens only while the main window is loaded.
#include "table/state.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace table {

// Status bar.
void DrawButtonDown(int item);
void DrawButtonUp(int item);
void ShowButtons(int group);
void SetCanUndo(bool canUndo);
void DisplayGameCounter();
void ClearCounters();
void ClearStatusBar();
// Clears the bar right of x (pixels) and draws its top edge again, the buttons left alone.
void ClearStatusBarFrom(double left);
// Fills the row of buttons with the bar's colour, the rest of the bar left alone.
void ClearButtonArea();
void RedrawStatusBar(bool clearFirst);
void RefreshStatusBar();
void PrintOnStatusBar(const QString& text, int x, int y);
void EnableStatusBar(bool enabled);
// Ends the hover highlight of a status-bar button.
void ClearButtonHilite();

// Table areas.
void ClearDiscard(bool refresh);
void ClearDeckBox();
void ClearScoresheet();
void ClearDisplay(int mode);
void RedrawDisplay();
void BoxClear(Area& box, double x, double y, double width, double height, qint32 colour);

// Rules panel: draws the heading and the lines of the variations that are on ("(None)" for
// none), or hides the panel.
void DrawRulesPanel(const QString& heading, const QStringList& lines);
void HideRulesPanel();

} // namespace table
