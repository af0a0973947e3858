#pragma once
// Every card of the pack laid out on the table, for the person to make up the hand.

namespace cards {

void ShowCardsOnTable(bool show, int first);

} // namespace cards
