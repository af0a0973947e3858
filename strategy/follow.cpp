/*
 * Picks the slot of the working hand that answers a led card, and supplies the pickers and the
 * suit check shared with the lead strategy. The picks come from scans of Auto.TestHand or from
 * slots kept in the per-suit profiles, so the test hand and SetHandProfiles must come first, as
 * SelectPlayCard arranges. Phase 1 weighs the stock card through the card map before trying to
 * win; phase 2 simply tries to win. Slots start at 1, and 0 means no card.
 */
#include "strategy/follow.h"

#include "game/cards.h"
#include "game/state.h"
#include "shell/error.h"
#include "strategy/cardmap.h"
#include "strategy/state.h"

namespace strategy {

namespace {

bool Live(qint16 card) { return card != game::kEmptySlot; }

// The live card of the working hand with the lowest value among those the filter accepts; the
// first slot on equal values. 0 when none.
template <class F>
qint16 LowestSlot(F&& accept)
{
    const auto& A = Auto;
    qint16 best = 0, bestValue = 0;
    for (int j = 1; j <= A.TestHandCount; ++j) {
        const qint16 c = A.TestHand[j];
        if (!Live(c) || !accept(c))
            continue;
        const qint16 v = game::Valueof(c);
        // Without the best == 0 test no card would get in, since no value is below the initial 0.
        if (best == 0 || v < bestValue) {
            best = qint16(j);
            bestValue = v;
        }
    }
    return best;
}

} // namespace

qint16 LowNonTrump()
{
    qint16 slot = 0;
    shell::Trap("Playlogic:LowNonTrump", [&] {
        const auto& A = Auto;
        const qint16 t = game::Deal.TrumpSuit;
        if (game::Deal.ActiveSkill == 5) {
            // A low singleton that wins nothing is the card best thrown away.
            qint16 bestValue = 0;
            for (int s = 1; s <= 4; ++s) {
                // With a count of one, the suit's highest card is its only card, so OwnHighSlot is
                // the slot to throw.
                if (s == t || A.OwnCount[s] != 1 || A.OwnWinners[s] != 0 || A.OwnHigh[s] >= 9)
                    continue;
                if (slot == 0 || A.OwnHigh[s] < bestValue) {
                    slot = A.OwnHighSlot[s];
                    bestValue = A.OwnHigh[s];
                }
            }
            if (slot != 0)
                return;
        }
        // With no trump suit (t is 0) this accepts every live card; trumps are touched only when
        // nothing else is left.
        slot = LowestSlot([&](qint16 c) { return game::Suitof(c) != t; });
        if (slot == 0)
            slot = LowestSlot([&](qint16 c) { return game::Suitof(c) == t; });
    });
    return slot;
}

qint16 LowestTrump()
{
    qint16 slot = 0;
    shell::Trap("Playlogic:LowestTrump", [&] {
        const qint16 t = game::Deal.TrumpSuit;
        slot = LowestSlot([&](qint16 c) { return game::Suitof(c) == t; });
        if (slot == 0)
            slot = LowestSlot([](qint16) { return true; });
    });
    return slot;
}

// True when each suit is empty on the other side, topped by an own card, or a plain suit the hand
// is void in while holding a trump.
bool Phase2ComeBackCovered()
{
    bool result = false;
    shell::Trap("Playlogic:Phase2ComeBackCovered", [&] {
        const auto& A = Auto;
        const qint16 t = game::Deal.TrumpSuit;
        for (int s = 1; s <= 4; ++s) {
            const bool covered = A.OtherCount[s] == 0 || A.OwnWinnersMark[s] > 0
                                 || (t != 0 && s != t && A.OwnCount[s] == 0 && A.OwnCount[t] > 0);
            if (!covered)
                return;
        }
        result = true;
    });
    return result;
}

qint16 BestFollowPhase1()
{
    qint16 slot = 0;
    shell::Trap("Playlogic:BestFollowPhase1", [&] {
        const auto& A = Auto;
        const auto& D = game::Deal;
        const qint16 led = D.PlayedCards[D.PlayedCount];
        const qint16 ledSuit = game::Suitof(led);
        const qint16 stockCard = D.Stock[D.StockPosition];

        bool compete = Desirability(stockCard) > A.FollowStockThreshold;
        // Can only turn competing on: with 1 own winner, an estimate of 3.5 competes (1 < 1.5),
        // 3.0 does not.
        if (!compete && D.ActiveSkill == 5 && game::Suitof(stockCard) == D.TrumpSuit)
            compete = double(CountWinners()) < EstOtherWinners() - 2.0;

        if (compete) {
            if (A.OwnCount[ledSuit] > 0) {
                const qint16 lowest = LowestSlot([&](qint16 c) { return game::Suitof(c) == ledSuit; });
                const qint16 beating = LowestSlot(
                    [&](qint16 c) { return game::Suitof(c) == ledSuit && BetterCard(c, led, 2); });
                // Trumps are not considered while the led suit is held.
                slot = beating != 0 ? beating : lowest;
            } else {
                slot = LowestTrump();
            }
            return;
        }
        // OwnLowSlot is 0 for a void suit, which leads on to LowNonTrump.
        if (!A.BoxPlayable)
            slot = A.OwnLowSlot[ledSuit];
        if (slot == 0)
            slot = LowNonTrump();
    });
    return slot;
}

qint16 BestFollowPhase2()
{
    qint16 slot = 0;
    shell::Trap("Playlogic:BestFollowPhase2", [&] {
        const auto& D = game::Deal;
        const qint16 led = D.PlayedCards[D.PlayedCount];
        const qint16 ledSuit = game::Suitof(led), ledValue = game::Valueof(led);
        if (Auto.OwnCount[ledSuit] < 1) {
            slot = LowestTrump();
            return;
        }
        // Wins as cheaply as possible: against a 9, a hand of 5, 11 and 13 gives the 11; against a
        // 14, the 5.
        slot = LowestSlot([&](qint16 c) { return game::Suitof(c) == ledSuit && game::Valueof(c) > ledValue; });
        if (slot == 0)
            slot = LowestSlot([&](qint16 c) { return game::Suitof(c) == ledSuit; });
    });
    return slot;
}

} // namespace strategy
