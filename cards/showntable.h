#pragma once
// The whole pack laid out on the table, for exchanging the person's cards with others.
#include <QtGlobal>

namespace cards {

// With show true lays every card out on the table; with false puts the table, the trick area
// and the menus back and leaves the layout (first: 1 as the mouse and the menus pass it).
void ShowCardsOnTable(bool show, int first);
// While the pack is laid out: exchanges the card of the layout under (x, y) of the table with
// the highlighted hand card.
void SelectedCardOnTable(double x, double y);

} // namespace cards
