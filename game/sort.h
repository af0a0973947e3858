#pragma once
// Putting a hand in order after a change; closes up played slots and rebuilds the box layout.
#include <QtGlobal>

namespace game {

// Mode 4 keeps the present order; 1 sorts and clears PressedHandPosition; others sort.
void SortPlayer(int mode);
void SortOpponent();

} // namespace game
