#include "strategy/cardmap.h"

#include "game/rules.h"
#include "game/cards.h"
#include "game/state.h"
#include "shell/error.h"
#include "strategy/follow.h"
#include "strategy/state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace strategy {

namespace {

constexpr qint32 kErrDivisionByZero = 11;

bool IsCard(qint16 code)
{
    const int n = code / 10;
    return code != game::kEmptySlot && n >= 1 && n <= 52;
}

// Suit and value of each card number n = code / 10 (1-52), as Suitof and Valueof give them:
// the map is filled from every card on the table at every choice.
struct SuitValue {
    quint8 suit, value;
};
constexpr auto kSuitValues = [] {
    std::array<SuitValue, 53> table{};
    for (int n = 1; n <= 52; ++n) {
        const int v = n - 13 * ((n - 1) / 13);
        table[n] = {quint8((n - 1) / 13 + 1), quint8(v == 1 ? 14 : v)};
    }
    return table;
}();

// The map entry of a card that IsCard accepts.
qint16& MapEntry(qint16 card)
{
    const SuitValue sv = kSuitValues[card / 10];
    return Auto.CardMap[sv.suit][sv.value];
}

// Halves go to the even neighbour, as every rounding of these evaluations does.
qint16 RoundEven(double x)
{
    return qint16(std::nearbyint(x));
}

} // namespace

bool DeciderIsComputer()
{
    return game::Deal.WhoseTurn == game::kComputer;
}

namespace {

constexpr unsigned Bit(CardMapCode code) { return 1u << code; }

// The number of set bits, in a few instructions: the processors built for need not have a
// counting instruction, and the library's fallback is a call for every count.
constexpr int Bits(quint32 v)
{
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return int((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
static_assert(Bits(0) == 0 && Bits(0xFFFFFFFFu) == 32 && Bits(0x7FFCu) == 13);

// CardCode of every suit 1-4 and value 2-14, looked up instead of worked out for each card.
constexpr auto kCardCodes = [] {
    std::array<std::array<qint16, 15>, 5> codes{};
    for (int s = 1; s <= 4; ++s)
        for (int v = 2; v <= 14; ++v)
            codes[s][v] = CardCode(s, v);
    return codes;
}();

// The three sets below as masks of map codes, for the side deciding: the evaluations test every
// card of the map against them.
unsigned OtherMayHoldMask()
{
    return DeciderIsComputer() ? Bit(MapUnplaced) | Bit(MapPersonSeen) | Bit(MapPersonHidden)
                               : Bit(MapUnplaced) | Bit(MapComputerSeen) | Bit(MapComputerHidden);
}

unsigned InOtherHandMask()
{
    return DeciderIsComputer() ? Bit(MapPersonSeen) | Bit(MapPersonHidden)
                               : Bit(MapComputerSeen) | Bit(MapComputerHidden);
}

unsigned UnseenByDeciderMask()
{
    return DeciderIsComputer() ? Bit(MapUnplaced) | Bit(MapPersonHidden) : Bit(MapUnplaced) | Bit(MapComputerHidden);
}

bool InMask(unsigned mask, qint16 mapCode)
{
    // A code outside the map's codes (below 0 or above 15) is in no set.
    return (quint16(mapCode) < 16u) & (mask >> (mapCode & 15) & 1u);
}

// Per suit 1-4, bit v (2-14) set for each value whose map code is in the mask.
void SuitBits(unsigned mask, quint32 bits[5])
{
    bits[0] = 0;
    for (int s = 1; s <= 4; ++s) {
        quint32 b = 0;
        for (int v = 2; v <= 14; ++v)
            b |= quint32(InMask(mask, Auto.CardMap[s][v])) << v;
        bits[s] = b;
    }
}

// The threshold of CountAbove that takes every value, and the one that takes none.
constexpr int kAll = 0;
constexpr int kNone = 14;

// How many of the values in `bits` (2-14) are above `value`.
int CountAbove(quint32 bits, int value)
{
    if (value < kAll)
        return Bits(bits);
    if (value >= kNone)
        return 0;
    return Bits(bits >> (value + 1));
}

} // namespace

bool OtherMayHold(qint16 mapCode)
{
    return InMask(OtherMayHoldMask(), mapCode);
}

bool InOtherHand(qint16 mapCode)
{
    return InMask(InOtherHandMask(), mapCode);
}

bool UnseenByDecider(qint16 mapCode)
{
    return InMask(UnseenByDeciderMask(), mapCode);
}

void LoadCardMap()
{
    shell::Trap("Playlogic:LoadCardMap", [&] {
        auto& A = Auto;
        const auto& D = game::Deal;
        for (int s = 1; s <= 4; ++s)
            for (int v = 2; v <= 14; ++v)
                A.CardMap[s][v] = MapUnplaced;
        A.KnownOpponentCards = 0;
        A.KnownPlayerCards = 0;

        // Once the last stock card has gone the odd position past the pack holds no card.
        if (D.StockPosition % 2 == 1 && D.StockPosition >= 1 && D.StockPosition <= game::kStockSlots
            && IsCard(D.Stock[D.StockPosition]))
            MapEntry(D.Stock[D.StockPosition]) = MapStockFaceUp;

        for (int i = 1; i <= D.PlayedCount; ++i) {
            const qint16 c = D.PlayedCards[i];
            if (IsCard(c))
                MapEntry(c) = (c % 10 == 1) ? MapPlayedByComputer : MapPlayedByPerson;
        }

        // Seen or hidden is chosen by value, not by a branch: the choice is made for every card.
        for (int i = 1; i <= D.HandCount[0]; ++i) {
            const qint16 c = D.OpponentHand[i];
            if (!IsCard(c))
                continue;
            const bool seen = c % 10 != 0;
            MapEntry(c) = seen ? MapComputerSeen : MapComputerHidden;
            A.KnownOpponentCards += seen;
        }

        // The person's closed box stays unplaced: nobody has seen it.
        const int last = (D.SplitIndex[0] != game::kNoSplit && D.PlayerBoxActive) ? D.SplitIndex[0]
                                                                                  : D.HandCount[1];
        for (int i = 1; i <= last; ++i) {
            const qint16 c = D.PlayerHand[i];
            if (!IsCard(c))
                continue;
            const bool seen = c % 10 != 0;
            MapEntry(c) = seen ? MapPersonSeen : MapPersonHidden;
            A.KnownPlayerCards += seen;
        }
    });
}

void SetHandProfiles(bool Leading)
{
    shell::Trap("Playlogic:SetHandProfiles", [&] {
        auto& A = Auto;
        const auto& D = game::Deal;
        // The profiles are worked out in a local copy and stored at the end (or before a fault,
        // as far as they had got): the compiler keeps a copy of its own in registers, where
        // stores into the shared state would make it read every count back.
        struct Profile {
            qint16 OwnCount[5] {}, OwnHigh[5] {}, OwnHighSlot[5] {}, OwnLow[5] {}, OwnLowSlot[5] {};
            qint16 OwnWinners[5] {}, OwnWinnersMark[5] {};
            qint16 OtherCount[5] {}, OtherHigh[5] {}, OtherLow[5] {}, OtherOverOwnHigh[5] {};
        } P;
        // The highest card's slot of a void suit is left as it was.
        std::copy(A.OwnHighSlot, A.OwnHighSlot + 5, P.OwnHighSlot);
        auto store = [&] {
            std::copy(P.OwnCount + 1, P.OwnCount + 5, A.OwnCount + 1);
            std::copy(P.OwnHigh + 1, P.OwnHigh + 5, A.OwnHigh + 1);
            std::copy(P.OwnHighSlot + 1, P.OwnHighSlot + 5, A.OwnHighSlot + 1);
            std::copy(P.OwnLow + 1, P.OwnLow + 5, A.OwnLow + 1);
            std::copy(P.OwnLowSlot + 1, P.OwnLowSlot + 5, A.OwnLowSlot + 1);
            std::copy(P.OwnWinners + 1, P.OwnWinners + 5, A.OwnWinners + 1);
            std::copy(P.OwnWinnersMark + 1, P.OwnWinnersMark + 5, A.OwnWinnersMark + 1);
            std::copy(P.OtherCount + 1, P.OtherCount + 5, A.OtherCount + 1);
            std::copy(P.OtherHigh + 1, P.OtherHigh + 5, A.OtherHigh + 1);
            std::copy(P.OtherLow + 1, P.OtherLow + 5, A.OtherLow + 1);
            std::copy(P.OtherOverOwnHigh + 1, P.OtherOverOwnHigh + 5, A.OtherOverOwnHigh + 1);
        };

        // Each live card's suit and value, worked out once for both walks over the hand.
        qint16 liveSuit[kTestHandSlots], liveValue[kTestHandSlots];
        int live = 0;
        for (int j = 1; j <= A.TestHandCount; ++j) {
            const qint16 c = A.TestHand[j];
            if (c == game::kEmptySlot)
                continue;
            const qint16 v = game::Valueof(c), s = game::Suitof(c);
            liveSuit[live] = s;
            liveValue[live++] = v;
            ++P.OwnCount[s];
            // The first card of the highest and of the lowest value; kept by value, not by a
            // branch, as the card map is.
            const bool higher = v > P.OwnHigh[s];
            P.OwnHigh[s] = higher ? v : P.OwnHigh[s];
            P.OwnHighSlot[s] = higher ? qint16(j) : P.OwnHighSlot[s];
            const bool lower = (P.OwnLow[s] == 0) | (v < P.OwnLow[s]);
            P.OwnLow[s] = lower ? v : P.OwnLow[s];
            P.OwnLowSlot[s] = lower ? qint16(j) : P.OwnLowSlot[s];
        }

        auto countOther = [&](qint16 s, qint16 v) {
            ++P.OtherCount[s];
            if (v > P.OtherHigh[s])
                P.OtherHigh[s] = v;
            if (P.OtherLow[s] == 0 || v < P.OtherLow[s])
                P.OtherLow[s] = v;
            if (v >= P.OwnHigh[s])
                ++P.OtherOverOwnHigh[s];
        };
        if (D.Phase != 2) {
            // The possible cards come from the map in suit and value order, so each suit's
            // profile is read off the map directly; the walk has no branch that depends on
            // where the cards lie, which keeps a choice made from cold caches quick.
            const unsigned mayHold = OtherMayHoldMask();
            quint32 held[5] = {}; // per suit, bit v set for each value the other side may hold
            int n = 0;
            for (int s = 1; s <= 4; ++s) {
                for (int v = 2; v <= 14; ++v)
                    held[s] |= quint32(InMask(mayHold, A.CardMap[s][v])) << v;
                n += Bits(held[s]);
            }
            // As many as the table holds go in; one too many is a fault once they are in.
            const int room = std::min(n, kOtherHandEntries - 1);
            int k = 0;
            for (int s = 1; s <= 4 && k < room; ++s)
                for (quint32 bits = held[s]; bits != 0 && k < room; bits &= bits - 1)
                    A.OtherHand[++k] = kCardCodes[s][std::countr_zero(bits)];
            A.OtherHandCount = qint16(room);
            if (n >= kOtherHandEntries) {
                store();
                CV_RAISE(shell::kErrSubscript, "Subscript out of range");
            }
            for (int s = 1; s <= 4; ++s) {
                const quint32 bits = held[s];
                P.OtherCount[s] = qint16(Bits(bits));
                P.OtherHigh[s] = bits ? qint16(31 - std::countl_zero(bits)) : 0;
                P.OtherLow[s] = bits ? qint16(std::countr_zero(bits)) : 0;
                // Values at or above the own highest (0 when the suit is void: all of them).
                const int from = std::clamp<int>(P.OwnHigh[s], 0, 31);
                P.OtherOverOwnHigh[s] = qint16(Bits(bits >> from));
            }
        } else {
            for (int i = 1; i <= A.OtherHandCount; ++i) {
                const qint16 c = A.OtherHand[i];
                if (c != game::kEmptySlot)
                    countOther(game::Suitof(c), game::Valueof(c));
            }
        }

        if (!Leading) {
            const qint16 led = D.PlayedCards[D.PlayedCount];
            const qint16 v = game::Valueof(led), s = game::Suitof(led);
            ++P.OtherCount[s];
            if (v > P.OtherHigh[s])
                P.OtherHigh[s] = v;
            if (v >= P.OwnHigh[s])
                ++P.OtherOverOwnHigh[s];
        }

        for (int i = 0; i < live; ++i) {
            const qint16 v = liveValue[i], s = liveSuit[i];
            if (Leading) {
                if (v >= P.OtherHigh[s])
                    ++P.OwnWinners[s];
                if (v > P.OtherHigh[s])
                    P.OwnWinnersMark[s] = qint16(P.OwnWinners[s] + 1);
            } else if (v > P.OtherHigh[s]) {
                ++P.OwnWinners[s];
                P.OwnWinnersMark[s] = qint16(P.OwnWinners[s] + 1);
            }
        }
        store();
    });
}

double CountBetterCards(qint16 card, qint16 mode, bool expected)
{
    double result = 0;
    shell::Trap(
        "Playlogic:CountBetterCards",
        [&] {
            const unsigned mayHold = OtherMayHoldMask();
            const qint16 cs = game::Suitof(card), cv = game::Valueof(card);
            qint16 total = 0, inOther = 0, better = 0;
            for (qint16 s = 1; s <= 4; ++s)
                for (qint16 v = 2; v <= 14; ++v) {
                    const qint16 code = Auto.CardMap[s][v];
                    const bool in = InMask(mayHold, code);
                    total += in;
                    inOther += in & (code != MapUnplaced);
                    better += in & RanksAbove(s, v, cs, cv, mode);
                }
            if (!expected) {
                result = better;
                return;
            }
            if (total == 0)
                CV_RAISE(kErrDivisionByZero, "Division by zero");
            result = double(qint16(better * inOther)) / double(total);
        },
        card, mode, expected);
    return result;
}

qint16 Desirability(qint16 card)
{
    qint16 result = 0;
    shell::Trap(
        "Playlogic:Desirability",
        [&] {
            // Within one suit the cards that rank above `card` (mode 4) are those above one value,
            // so each suit's count is the unseen values above it.
            quint32 unseen[5];
            SuitBits(UnseenByDeciderMask(), unseen);
            const qint16 cs = game::Suitof(card), cv = game::Valueof(card);
            const qint16 t = game::Deal.TrumpSuit;
            qint16 total = 0, better = 0;
            for (qint16 s = 1; s <= 4; ++s) {
                total += qint16(Bits(unseen[s]));
                const bool trump1 = t != 0 && s == t, trump2 = t != 0 && cs == t;
                int above = cv; // the values above this one rank above the card
                if ((trump1 || trump2) && s != cs) {
                    if (game::Deal.ActiveSkill < 4) {
                        if (trump1)
                            above = cv >= 11 ? 10 : kAll;
                        else
                            above = cv < 10 ? 11 : kNone;
                    } else {
                        const int margin = Auto.OwnCount[t] > 1 ? 8 : -4;
                        above = trump1 ? cv - margin : cv + margin - 1;
                    }
                }
                better += qint16(CountAbove(unseen[s], above));
            }
            const qint16 n = qint16(52 - game::Deal.StockPosition);
            if (total == 0 || n == 0)
                CV_RAISE(kErrDivisionByZero, "Division by zero");
            const double ratio = double(n * better) / double(total);
            result = qint16(100 - RoundEven(ratio * 100.0 / double(n)));
        },
        card);
    return result;
}

namespace {

// The score from the six counts; `expected` as CountBetterCards gives it, rounded.
qint16 ProbWinFromCounts(qint16 e2, qint16 e1, qint16 e5, qint16 n2, qint16 n1, qint16 n5)
{
    if (e2 >= 1)
        return qint16(31 - e2);
    if (n2 >= 1)
        return qint16(51 - n2);
    if (e5 >= 1)
        return 90;
    if (n5 >= 1)
        return qint16(81 + n5);
    if (e1 >= 1)
        return qint16(51 - e1);
    if (n1 >= 1)
        return qint16(81 - n1);
    return 100;
}

} // namespace

qint16 GetProbWin(qint16 card)
{
    qint16 result = 0;
    shell::Trap(
        "Playlogic:GetProbWin",
        [&] {
            // The six counts of CountBetterCards (modes 2, 1 and 5, plain and expected) share one
            // walk over the map: the lead is weighed for every card of the hand. Within one suit
            // the cards that rank above `card` are all, none, or those above its value.
            const unsigned mayHold = OtherMayHoldMask();
            quint32 held[5], placed[5];
            SuitBits(mayHold, held);
            SuitBits(mayHold & ~Bit(MapUnplaced), placed);
            const qint16 cs = game::Suitof(card), cv = game::Valueof(card);
            const qint16 t = game::Deal.TrumpSuit;
            qint16 total = 0, inOther = 0, better1 = 0, better2 = 0, better5 = 0;
            for (qint16 s = 1; s <= 4; ++s) {
                const int all = Bits(held[s]);
                total += qint16(all);
                inOther += qint16(Bits(placed[s]));
                if (s == cs) {
                    const int higher = CountAbove(held[s], cv);
                    better1 += qint16(higher);
                    better2 += qint16(higher);
                    better5 += qint16(all);
                } else if (s == t && t != 0) {
                    better1 += qint16(all);
                }
            }
            if (total == 0) {
                // Nothing the other side may hold: the counts themselves report the empty map.
                const qint16 e2 = RoundEven(CountBetterCards(card, 2, true));
                const qint16 e1 = RoundEven(CountBetterCards(card, 1, true));
                const qint16 e5 = RoundEven(CountBetterCards(card, 5, true));
                const qint16 n2 = qint16(CountBetterCards(card, 2, false));
                const qint16 n1 = qint16(CountBetterCards(card, 1, false));
                const qint16 n5 = qint16(CountBetterCards(card, 5, false));
                result = ProbWinFromCounts(e2, e1, e5, n2, n1, n5);
                return;
            }
            auto expectedOf = [&](qint16 better) {
                return RoundEven(double(qint16(better * inOther)) / double(total));
            };
            result = ProbWinFromCounts(expectedOf(better2), expectedOf(better1), expectedOf(better5), better2,
                                       better1, better5);
        },
        card);
    return result;
}

qint16 CountWinners()
{
    qint16 result = 0;
    shell::Trap("Playlogic:CountWinners", [&] {
        result = qint16(Auto.OwnWinners[1] + Auto.OwnWinners[2] + Auto.OwnWinners[3] + Auto.OwnWinners[4]);
    });
    return result;
}

double EstOtherWinners()
{
    double result = 0;
    shell::Trap("Playlogic:EstOtherWinners", [&] {
        const auto& A = Auto;
        const int s = A.OtherOverOwnHigh[1] + A.OtherOverOwnHigh[2] + A.OtherOverOwnHigh[3] + A.OtherOverOwnHigh[4];
        const int live = game::Deal.OpponentLiveCount;
        const int divisor = game::StockCount() + live;
        if (divisor == 0)
            CV_RAISE(kErrDivisionByZero, "Division by zero");
        result = double(s) * double(live) / double(divisor);
    });
    return result;
}

} // namespace strategy
