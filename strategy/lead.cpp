/*
 * Chooses the slot of the working hand, TestHand, to lead from. BestLeadPhase1 weighs the face-up
 * stock card against the cost of winning it and otherwise leads low; BestLeadPhase2 walks a fixed
 * list of rules and takes the first that fits. Both read the per-suit tallies in Auto (counts,
 * winners, highs, lows and their slots), which must already match the hands when they are called.
 * ActiveSkill decides which rules are open, and slot 0 means nothing has been chosen yet.
 */
#include "strategy/lead.h"

#include "game/rules.h"
#include "game/cards.h"
#include "game/state.h"
#include "shell/error.h"
#include "strategy/cardmap.h"
#include "strategy/follow.h"
#include "strategy/select.h"
#include "strategy/state.h"

namespace strategy {

namespace {

bool Live(qint16 card) { return card != game::kEmptySlot; }

} // namespace

bool QualifiesForStock(qint16 card, qint16 stockCard)
{
    // A plain card may go up to 2 above a trump on the stock but must stay 2 below a plain one: a
    // trump 9 allows up to 11, a plain 13 also up to 11. A trump must stay 2 below a stock trump
    // and 1 below a plain stock card. With no trumps (suit 0) both flags are false and the plain
    // rule applies.
    const qint16 t = game::Deal.TrumpSuit;
    const bool cardTrump = t != 0 && game::Suitof(card) == t;
    const bool stockTrump = t != 0 && game::Suitof(stockCard) == t;
    const int cv = game::Valueof(card), sv = game::Valueof(stockCard);
    if (!cardTrump)
        return stockTrump ? cv <= sv + 2 : cv <= sv - 2;
    return stockTrump ? cv <= sv - 2 : cv <= sv - 1;
}

namespace {

// The other side's expected share of a suit, from the cards it may hold.
double ExpectedShare(int count)
{
    // The unseen cards are split in proportion between the hand and the stock: 6 cards of a suit,
    // 10 live cards and 20 in stock give 6 * 10 / 30 = 2. With the stock empty the share is the
    // whole count.
    const int live = game::Deal.OpponentLiveCount;
    const int divisor = live + game::StockCount();
    if (divisor == 0)
        CV_RAISE(11, "Division by zero");
    return double(count) * double(live) / double(divisor);
}

// In a deal without trumps TrumpSuit is 0, so suits 1 to 4 all count as plain.
bool IsPlain(int s) { return s != game::Deal.TrumpSuit; }

} // namespace

qint16 BestLeadPhase1()
{
    qint16 slot = 0;
    shell::Trap("Playlogic:BestLeadPhase1", [&] {
        const auto& A = Auto;
        const auto& D = game::Deal;
        if (D.ActiveSkill == 0) {
            slot = AnyCard(false, 0);
            return;
        }
        const qint16 t = D.TrumpSuit;
        const qint16 stockCard = D.Stock[D.StockPosition];
        const qint16 ss = game::Suitof(stockCard), sv = game::Valueof(stockCard);

        if (Desirability(stockCard) > A.LeadStockThreshold) {
            qint16 bestP = 0;
            for (int j = 1; j <= A.TestHandCount; ++j) {
                const qint16 c = A.TestHand[j];
                if (!Live(c) || !QualifiesForStock(c, stockCard))
                    continue;
                const qint16 p = GetProbWin(c);
                // The highest chance of winning is kept, and the strict comparison leaves a tie
                // with the earlier slot.
                if (p >= A.MinWinChance && (slot == 0 || p > bestP)) {
                    slot = qint16(j);
                    bestP = p;
                }
            }
        }

        if (slot != 0 && D.ActiveSkill == 5) {
            // Keep a top card of a suit the other side can follow for the tricks that score.
            const qint16 c = A.TestHand[slot];
            const qint16 cs = game::Suitof(c), cv = game::Valueof(c);
            // Counts down from the highest card by the number of winners: with high 14 and 2
            // winners, 13 and 14 are top cards and 12 is not.
            const bool topCard = A.OwnWinners[cs] > 0 && cv > A.OwnHigh[cs] - A.OwnWinners[cs];
            const bool stockPlainNotHigher = !(t != 0 && ss == t) && !BetterCard(stockCard, c, 2);
            const bool otherFollows = ExpectedShare(A.OtherCount[cs]) >= double(A.OwnWinners[cs]);
            const bool stockBeatable = sv < qMax(A.OwnHigh[ss], A.OtherHigh[ss]);
            if (topCard && stockPlainNotHigher && otherFollows && stockBeatable)
                slot = 0;
        }

        if (slot == 0 && D.ActiveSkill == 5) {
            // Long in trumps late in the stock: a low trump takes the card cheaply.
            if (game::StockCount() < D.OpponentLiveCount
                && ExpectedShare(A.OtherCount[t]) + 4.0 < double(A.OwnCount[t])
                && A.OwnLow[t] < A.OtherLow[t])
                slot = LowestTrump();
        }

        if (slot == 0)
            slot = LowNonTrump();
    });
    return slot;
}

qint16 BestLeadPhase2()
{
    qint16 slot = 0;
    shell::Trap("Playlogic:BestLeadPhase2", [&] {
        const auto& A = Auto;
        const auto& D = game::Deal;
        // The order of the rules is their priority, since each returns on a match. Moving one
        // changes which hands reach those after it.
        const qint16 t = D.TrumpSuit;
        const int skill = D.ActiveSkill;
        const bool covered = Phase2ComeBackCovered();
        if (skill == 0) {
            slot = LowNonTrump();
            return;
        }
        auto suitOf = [&](int j) { return game::Suitof(A.TestHand[j]); };
        auto valueOf = [&](int j) { return game::Valueof(A.TestHand[j]); };
        auto live = [&](int j) { return Live(A.TestHand[j]); };

        // 1 draw trumps
        if (skill >= 1 && A.OwnCount[t] > 0 && A.OtherCount[t] > 0 && A.OwnWinners[t] >= A.OtherCount[t]) {
            // With 3 winning trumps against 2, the highest is led. The rule stops applying once
            // the other side has no trumps.
            slot = A.OwnHighSlot[t];
            return;
        }
        // 2 cash a safe suit
        if (skill >= 1)
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.OwnCount[s] > 0 && A.OtherCount[s] > 0
                    && (A.OwnWinners[s] == A.OwnCount[s] || A.OwnWinners[s] >= A.OtherCount[s])) {
                    // Suits the other side is void in are left to later rules, because a trump
                    // could take the lead there.
                    slot = A.OwnHighSlot[s];
                    return;
                }
        // 3 catch a singleton
        if (skill >= 3) {
            qint16 bestValue = 0;
            for (int s = 1; s <= 4; ++s) {
                // The other side's only card of the suit is beaten while at least one more card of
                // the suit stays in hand. Among all such suits the highest card is led.
                if (!IsPlain(s) || A.OtherCount[s] != 1 || A.OwnCount[s] < 2)
                    continue;
                for (int j = 1; j <= A.TestHandCount; ++j)
                    if (live(j) && suitOf(j) == s && valueOf(j) > A.OtherHigh[s]
                        && (slot == 0 || valueOf(j) > bestValue)) {
                        slot = qint16(j);
                        bestValue = valueOf(j);
                    }
            }
            if (slot != 0)
                return;
        }
        // 4 singleton winner
        if (skill >= 3)
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.TestSuitCount[s] == 1 && A.OtherCount[s] >= 1 && A.OwnHigh[s] >= A.OtherHigh[s]) {
                    slot = A.OwnHighSlot[s];
                    return;
                }
        // 5 single trump: its test compares the trump with the other side's best trump for
        // equality, which two cards of one suit never meet, so it never leads. Leading the lone
        // trump when it tops the other side's trumps instead was measured against this in the
        // strength table and gained nothing, so the rule stays without effect.
        // 6 make a void
        if (skill >= 4 && A.OtherCount[t] > 0
            && A.TestSuitCount[1] + A.TestSuitCount[2] + A.TestSuitCount[3] + A.TestSuitCount[4] > 8)
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.TestSuitCount[s] == 1) {
                    // The lone card goes whatever its rank, but only while the hand holds at least
                    // 9 cards and the other side still has trumps.
                    slot = A.OwnHighSlot[s];
                    return;
                }
        // 7 cash from two winners
        if (skill >= 1)
            for (int s = 1; s <= 4; ++s) {
                // Rule 2 has already taken suits with as many winners as the other side has cards,
                // so this one meets cases such as 2 winners against 4.
                if (!IsPlain(s) || A.OwnWinners[s] < 2 || A.OtherCount[s] < 2)
                    continue;
                for (int j = 1; j <= A.TestHandCount; ++j)
                    if (live(j) && suitOf(j) == s && valueOf(j) >= A.OtherHigh[s]) {
                        // The first slot that is high enough is taken, not the highest card:
                        // against a 10, a jack in slot 3 goes before an ace in slot 6.
                        slot = qint16(j);
                        return;
                    }
            }
        // 8 trumps from two winners
        if (skill >= 3 && t != 0 && A.OwnWinners[t] >= 2 && A.OtherCount[t] >= 2)
            for (int j = 1; j <= A.TestHandCount; ++j)
                if (live(j) && suitOf(j) == t && valueOf(j) >= A.OtherHigh[t]) {
                    slot = qint16(j);
                    return;
                }
        // 9 a suit the other side cannot follow
        if (skill >= 3 && A.OtherCount[t] == 0)
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.OwnCount[s] > 0 && A.OtherCount[s] == 0) {
                    // With no trumps and no card of the suit, the other side cannot take this
                    // trick.
                    slot = A.OwnHighSlot[s];
                    return;
                }
        // 10 winner against a singleton
        if (skill >= 4 && A.OtherCount[t] == 0)
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.OwnCount[s] > 0 && A.OtherCount[s] == 1 && A.OwnWinners[s] > 0) {
                    slot = A.OwnHighSlot[s];
                    return;
                }
        // 11 draw a single high trump
        if (skill >= 4 && t != 0 && A.OtherCount[t] == 1 && A.OtherOverOwnHigh[t] == 1 && A.OwnCount[t] >= 2) {
            // The other side's last trump is higher than any held here, so the lowest is spent on
            // drawing it and a better one stays in hand.
            slot = A.OwnLowSlot[t];
            return;
        }
        // 12 low lead when every suit lets the side come back
        if (skill >= 4 && covered) {
            int best = 0;
            // Suit 0 means none found yet, and testing it first keeps OwnLow[0] out of the
            // comparison. Of lows 5 and 3 the 3 is led; a tie keeps the lower suit number.
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.OwnCount[s] > 0 && A.OwnLow[s] < 7 && (best == 0 || A.OwnLow[s] < A.OwnLow[best]))
                    best = s;
            if (best != 0) {
                slot = A.OwnLowSlot[best];
                return;
            }
        }
        // 13 force a trump
        if (skill >= 2 && A.OtherCount[t] > 0)
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.OtherCount[s] == 0 && A.OwnCount[s] > 0 && A.OwnLow[s] < 10) {
                    // Takes the first suit that fits, not the one with the lowest card.
                    slot = A.OwnLowSlot[s];
                    return;
                }
        // 14 force a trump from the longer trump hand
        if (skill >= 3 && A.OtherCount[t] > A.OwnCount[t]) {
            // Rule 13 has taken any such suit with a low card under 10, so what is left here
            // starts at 10 or more: of lows 13 and 11, the 11 is led.
            int best = 0;
            for (int s = 1; s <= 4; ++s)
                if (IsPlain(s) && A.OtherCount[s] == 0 && A.OwnCount[s] > 0 && (best == 0 || A.OwnLow[s] < A.OwnLow[best]))
                    best = s;
            if (best != 0) {
                slot = A.OwnLowSlot[best];
                return;
            }
        }
        // 15 lead the second card, keeping the top one over the other side's top card
        if (skill >= 5)
            for (int s = 1; s <= 4; ++s) {
                if (A.OwnWinners[s] != 1 || A.OwnCount[s] < 3 || A.OtherCount[s] < 3)
                    continue;
                // From 14, 11 and 6 the top is 14, the low 6 and the second 11. Three cards are
                // the least that fill all three roles.
                const int high = A.OwnHighSlot[s];
                int low = 0, second = 0;
                for (int j = 1; j <= A.TestHandCount; ++j)
                    if (j != high && live(j) && suitOf(j) == s && (low == 0 || valueOf(j) < valueOf(low)))
                        low = j;
                for (int j = 1; j <= A.TestHandCount; ++j)
                    if (j != high && j != low && live(j) && suitOf(j) == s
                        && (second == 0 || valueOf(j) > valueOf(second)))
                        second = j;
                // The other side's top card is left out of the test. Against 13, 5 and 4 the low 6
                // holds and the 11 is led; an 8 in place of the 5 beats the 6, and the next suit
                // is tried.
                bool fails = false;
                for (int i = 1; i <= A.OtherHandCount && !fails; ++i) {
                    const qint16 c = A.OtherHand[i];
                    if (!Live(c) || game::Suitof(c) != s || game::Valueof(c) == A.OtherHigh[s])
                        continue;
                    fails = BetterCard(c, A.TestHand[low], 2);
                }
                if (!fails && second != 0) {
                    slot = qint16(second);
                    return;
                }
            }
        // 16 last resort
        int longest = 0;
        if (skill >= 5)
            for (int s = 1; s <= 4; ++s)
                if (longest == 0 || A.TestSuitCount[s] > A.TestSuitCount[longest])
                    longest = s;
        slot = AnyCard(true, qint16(longest));
    });
    return slot;
}

} // namespace strategy
