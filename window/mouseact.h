#pragma once
// The main window's mouse actions that the game flow reaches: carrying the pointer to where the
// person acts next, the wait pointer, and the stock's and the hand's operations as a hint, a
// tutorial scenario or automatic play make their presses through them.

namespace window {

void AutoMouseToDeck();
void AutoMouseToPlayer();
void AutoMouseToStart();
void CheckMousePosition();   // after a secondary window closes
void MouseInhibit(bool inhibit);

void DeckMouseDown(int button, int shift, double x, double y);
void DeckMouseUp(int button, int shift, double x, double y);
void MouseOnDeck(int button, double x, double y);
void MouseOnPlayer(int action, double x, double y);

} // namespace window
