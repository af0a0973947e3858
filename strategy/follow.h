#pragma once
// Answering a card led, and the pickers and comparisons the lead strategy shares.
#include <QtGlobal>

namespace strategy {

// Whether card1 ranks above card2 in a mode: 1 wins as the reply, 2 higher in the same suit,
// 3 higher rank, 4 more desirable to hold (trumps weighted by skill), 5 same suit.
bool BetterCard(qint16 card1, qint16 card2, qint16 mode);

qint16 BestFollowPhase1();   // slot of the working hand
qint16 BestFollowPhase2();
qint16 LowNonTrump();
qint16 LowestTrump();
bool Phase2ComeBackCovered();

} // namespace strategy
