#pragma once
// The main window's mouse actions: carrying the pointer to where the person acts next, the wait
// pointer, and what a press, a drag and a release on the hand or the stock do. The main window's
// event handlers call them after their busy guards; a hint, a tutorial scenario or automatic
// play make their presses through the same operations.

namespace window {

void AutoMouseToDeck();
void AutoMouseToPlayer();
void AutoMouseToStart();
void CheckMousePosition();   // after a secondary window closes
void MouseInhibit(bool inhibit);

// The stock: the press refuses or prepares a take, the release runs it, MouseOnDeck is the take.
void DeckMouseDown(int button, int shift, double x, double y);
void DeckMouseUp(int button, int shift, double x, double y);
void MouseOnDeck(int button, double x, double y);

// The hand, in pixels of the hand area; button 1 left, 2 right, 4 middle; shift 4 is Alt.
void PlayerMouseDown(int button, int shift, double x, double y);
void PlayerMouseMove(int button, int shift, double x, double y);
void PlayerMouseUp(int button, int shift, double x, double y);
// What a release on the hand means: mode 1 left, 2 right, 4 middle, 3 play the pressed card.
void MouseOnPlayer(int mode, double x, double y);
// Moves the open hand gap to the selected card and lowers the floating card towards it.
void ExtricatePlayerSlideCard();
// Repaints every table area after the floating card moved.
void AfterDragRefresh();
// The table's left release while the whole pack is laid out on it (pixels of the table).
void TableMouseUp(double x, double y);

} // namespace window
