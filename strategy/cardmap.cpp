#include "strategy/cardmap.h"

#include "game/rules.h"
#include "game/cards.h"
#include "game/state.h"
#include "shell/error.h"
#include "strategy/follow.h"
#include "strategy/state.h"

#include <cmath>

namespace strategy {

namespace {

constexpr qint32 kErrDivisionByZero = 11;

bool IsCard(qint16 code)
{
    const int n = code / 10;
    return code != game::kEmptySlot && n >= 1 && n <= 52;
}

qint16& MapEntry(qint16 card)
{
    return Auto.CardMap[game::Suitof(card)][game::Valueof(card)];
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

bool OtherMayHold(qint16 mapCode)
{
    if (DeciderIsComputer())
        return mapCode == MapUnplaced || mapCode == MapPersonSeen || mapCode == MapPersonHidden;
    return mapCode == MapUnplaced || mapCode == MapComputerSeen || mapCode == MapComputerHidden;
}

bool InOtherHand(qint16 mapCode)
{
    if (DeciderIsComputer())
        return mapCode == MapPersonSeen || mapCode == MapPersonHidden;
    return mapCode == MapComputerSeen || mapCode == MapComputerHidden;
}

bool UnseenByDecider(qint16 mapCode)
{
    if (DeciderIsComputer())
        return mapCode == MapUnplaced || mapCode == MapPersonHidden;
    return mapCode == MapUnplaced || mapCode == MapComputerHidden;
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

        for (int i = 1; i <= D.HandCount[0]; ++i) {
            const qint16 c = D.OpponentHand[i];
            if (!IsCard(c))
                continue;
            if (c % 10 != 0) {
                MapEntry(c) = MapComputerSeen;
                ++A.KnownOpponentCards;
            } else {
                MapEntry(c) = MapComputerHidden;
            }
        }

        // The person's closed box stays unplaced: nobody has seen it.
        const int last = (D.SplitIndex[0] != game::kNoSplit && D.PlayerBoxActive) ? D.SplitIndex[0]
                                                                                  : D.HandCount[1];
        for (int i = 1; i <= last; ++i) {
            const qint16 c = D.PlayerHand[i];
            if (!IsCard(c))
                continue;
            if (c % 10 != 0) {
                MapEntry(c) = MapPersonSeen;
                ++A.KnownPlayerCards;
            } else {
                MapEntry(c) = MapPersonHidden;
            }
        }
    });
}

void SetHandProfiles(bool Leading)
{
    shell::Trap("Playlogic:SetHandProfiles", [&] {
        auto& A = Auto;
        const auto& D = game::Deal;
        for (int s = 1; s <= 4; ++s) {
            A.OwnCount[s] = 0;
            A.OwnHigh[s] = 0;
            A.OwnLow[s] = 0;
            A.OwnLowSlot[s] = 0;
            A.OwnWinners[s] = 0;
            A.OwnWinnersMark[s] = 0;
            A.OtherCount[s] = 0;
            A.OtherHigh[s] = 0;
            A.OtherLow[s] = 0;
            A.OtherOverOwnHigh[s] = 0;
        }

        for (int j = 1; j <= A.TestHandCount; ++j) {
            const qint16 c = A.TestHand[j];
            if (c == game::kEmptySlot)
                continue;
            const qint16 v = game::Valueof(c), s = game::Suitof(c);
            ++A.OwnCount[s];
            if (v > A.OwnHigh[s]) {
                A.OwnHigh[s] = v;
                A.OwnHighSlot[s] = qint16(j);
            }
            if (A.OwnLow[s] == 0 || v < A.OwnLow[s]) {
                A.OwnLow[s] = v;
                A.OwnLowSlot[s] = qint16(j);
            }
        }

        if (D.Phase != 2) {
            A.OtherHandCount = 0;
            for (int s = 1; s <= 4; ++s)
                for (int v = 2; v <= 14; ++v)
                    if (OtherMayHold(A.CardMap[s][v])) {
                        if (A.OtherHandCount + 1 >= kOtherHandEntries)
                            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
                        A.OtherHand[++A.OtherHandCount] = CardCode(s, v);
                    }
        }

        for (int i = 1; i <= A.OtherHandCount; ++i) {
            const qint16 c = A.OtherHand[i];
            if (c == game::kEmptySlot)
                continue;
            const qint16 v = game::Valueof(c), s = game::Suitof(c);
            ++A.OtherCount[s];
            if (v > A.OtherHigh[s])
                A.OtherHigh[s] = v;
            if (A.OtherLow[s] == 0 || v < A.OtherLow[s])
                A.OtherLow[s] = v;
            if (v >= A.OwnHigh[s])
                ++A.OtherOverOwnHigh[s];
        }

        if (!Leading) {
            const qint16 led = D.PlayedCards[D.PlayedCount];
            const qint16 v = game::Valueof(led), s = game::Suitof(led);
            ++A.OtherCount[s];
            if (v > A.OtherHigh[s])
                A.OtherHigh[s] = v;
            if (v >= A.OwnHigh[s])
                ++A.OtherOverOwnHigh[s];
        }

        for (int j = 1; j <= A.TestHandCount; ++j) {
            const qint16 c = A.TestHand[j];
            if (c == game::kEmptySlot)
                continue;
            const qint16 v = game::Valueof(c), s = game::Suitof(c);
            if (Leading) {
                if (v >= A.OtherHigh[s])
                    ++A.OwnWinners[s];
                if (v > A.OtherHigh[s])
                    A.OwnWinnersMark[s] = qint16(A.OwnWinners[s] + 1);
            } else if (v > A.OtherHigh[s]) {
                ++A.OwnWinners[s];
                A.OwnWinnersMark[s] = qint16(A.OwnWinners[s] + 1);
            }
        }
    });
}

double CountBetterCards(qint16 card, qint16 mode, bool expected)
{
    double result = 0;
    shell::Trap(
        "Playlogic:CountBetterCards",
        [&] {
            qint16 total = 0, inOther = 0, better = 0;
            for (int s = 1; s <= 4; ++s)
                for (int v = 2; v <= 14; ++v) {
                    const qint16 code = Auto.CardMap[s][v];
                    if (!OtherMayHold(code))
                        continue;
                    ++total;
                    if (code != MapUnplaced)
                        ++inOther;
                    if (BetterCard(CardCode(s, v), card, mode))
                        ++better;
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
            qint16 total = 0, better = 0;
            for (int s = 1; s <= 4; ++s)
                for (int v = 2; v <= 14; ++v) {
                    if (!UnseenByDecider(Auto.CardMap[s][v]))
                        continue;
                    ++total;
                    if (BetterCard(CardCode(s, v), card, 4))
                        ++better;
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

qint16 GetProbWin(qint16 card)
{
    qint16 result = 0;
    shell::Trap(
        "Playlogic:GetProbWin",
        [&] {
            const qint16 e2 = RoundEven(CountBetterCards(card, 2, true));
            const qint16 e1 = RoundEven(CountBetterCards(card, 1, true));
            const qint16 e5 = RoundEven(CountBetterCards(card, 5, true));
            const qint16 n2 = qint16(CountBetterCards(card, 2, false));
            const qint16 n1 = qint16(CountBetterCards(card, 1, false));
            const qint16 n5 = qint16(CountBetterCards(card, 5, false));
            if (e2 >= 1)
                result = qint16(31 - e2);
            else if (n2 >= 1)
                result = qint16(51 - n2);
            else if (e5 >= 1)
                result = 90;
            else if (n5 >= 1)
                result = qint16(81 + n5);
            else if (e1 >= 1)
                result = qint16(51 - e1);
            else if (n1 >= 1)
                result = qint16(81 - n1);
            else
                result = 100;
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
