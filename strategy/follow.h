#pragma once
// Answering a card led, and the pickers and comparisons the lead strategy shares.
#include "game/cards.h"
#include "game/state.h"
#include "strategy/state.h"

#include <QtGlobal>

namespace strategy {

// Whether card1 ranks above card2 in a mode: 1 wins as the reply, 2 higher in the same suit,
// 3 higher rank, 4 more desirable to hold (trumps weighted by skill), 5 same suit. Taken by
// suit and value, so that a walk over the card map need not split codes.
// Inline and without a trap (it is arithmetic on card codes and cannot fault): the evaluations
// call it for every unseen card.
inline bool RanksAbove(qint16 s1, qint16 r1, qint16 s2, qint16 r2, qint16 mode)
{
    const qint16 t = game::Deal.TrumpSuit;
    switch (mode) {
    case 1:
        return (s1 == s2 && r1 > r2) || (s1 != s2 && s1 == t && t != 0);
    case 3:
        return r1 > r2;
    case 4: {
        const bool trump1 = t != 0 && s1 == t, trump2 = t != 0 && s2 == t;
        if ((!trump1 && !trump2) || s1 == s2)
            return r1 > r2;
        if (game::Deal.ActiveSkill < 4) {
            // A low trump is worth less than a plain picture card or ace.
            if (trump1)
                return !(r2 >= 11 && r1 <= 10);
            return r2 < 10 && r1 > 11;
        }
        // With trumps to spare a trump is worth more; a lone trump needs a margin.
        const int margin = Auto.OwnCount[t] > 1 ? 8 : -4;
        if (trump1)
            return r2 - r1 < margin;
        return r1 - r2 >= margin;
    }
    case 5:
        return s1 == s2;
    default:
        return s1 == s2 && r1 > r2;
    }
}

inline bool BetterCard(qint16 card1, qint16 card2, qint16 mode)
{
    return RanksAbove(game::Suitof(card1), game::Valueof(card1), game::Suitof(card2), game::Valueof(card2), mode);
}

qint16 BestFollowPhase1();   // slot of the working hand
qint16 BestFollowPhase2();
qint16 LowNonTrump();
qint16 LowestTrump();
bool Phase2ComeBackCovered();

} // namespace strategy
