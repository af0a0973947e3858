#pragma once
// The main window's mouse handlers of its table areas and status bar: the busy guards of every
// press, move, double-click and release, the drag step that holds back a release arriving
// meanwhile, the right button's pop-up menu, and the status bar's items.
#include <QtGlobal>

class QObject;

namespace window {

class MainForm;

// Makes the main window's areas hand their mouse events to the handlers below.
void InstallMouseHandlers(MainForm& form);

// The hand's public handlers (the area's own events forward to them), in pixels of the area;
// button 1 left, 2 right, 4 middle (a move's buttons as a sum); shift 1 Shift, 2 Ctrl, 4 Alt.
void PlayerAreaDblClick();
void PlayerAreaMouseDown(int button, int shift, double x, double y);
void PlayerAreaMouseMove(int button, int shift, double x, double y);
void PlayerAreaMouseUp(int button, int shift, double x, double y);

// Shows or hides the pop-up menu's Play item: a card code, or -1 for none.
void PreparemenuPopup(qint16 card);
// Opens the pop-up menu at the pointer, unless the program is busy.
void DoPopupMenu();

// The status bar's actions (pixels of the bar).
void StatusBarMouseDown(int button, int shift, double x, double y);
void StatusBarMouseMove(int button, int shift, double x, double y);
void StatusBarMouseUp(int button, int shift, double x, double y);

} // namespace window
