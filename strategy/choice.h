#pragma once
// The computer's card choice.
#include <QtGlobal>

namespace strategy {

// The slot of the card to play in the moving side's hand: the computer's when PlayStatus is 5,
// the person's otherwise; chosen at Deal.ActiveSkill from what the side Deal.WhoseTurn can know
// (its own hand and the card map, never the other side's unseen cards). 0 when the side holds
// no card.
qint16 SelectPlayCard();

} // namespace strategy
