#pragma once
// The stock box: what it shows and the float card's lifts from it.
#include <QtGlobal>

namespace cards {

void ShowDeck();
void ShowFloatDeal(int n);
// The deal keeps the stock box's place in whole pixels of its own; a change there moves the box.
void TakeDeckBoxPlace();
// Moves the stock box and records the place for the deal as well.
void SetDeckBoxPlace(double left, double top);

} // namespace cards
