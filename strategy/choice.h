#pragma once
// The computer's card choice.
#include <QtGlobal>

namespace strategy {

// The slot of the card to play in the moving side's hand: the computer's when PlayStatus is 5,
// the person's otherwise. 0 when the side holds no playable card.
qint16 SelectPlayCard();

} // namespace strategy
