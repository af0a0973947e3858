#include "strategy/select.h"

#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "shell/error.h"
#include "strategy/state.h"

namespace strategy {

namespace {

struct Thresholds {
    qint16 lead, follow, minWin;
};

// Per skill 0 Carefree .. 5 Master.
constexpr Thresholds kThresholds[6] = {
    {100, 100, 65}, {90, 80, 55}, {75, 60, 45}, {80, 65, 45}, {80, 65, 50}, {80, 65, 50},
};

// Loads one side's hand into the working hand. `computer` picks the side.
void LoadTestHand(bool computer)
{
    auto& A = Auto;
    const auto& D = game::Deal;
    A.BoxPlayable = 0;
    const qint16* hand = computer ? D.OpponentHand : D.PlayerHand;
    const qint16* otherHand = computer ? D.PlayerHand : D.OpponentHand;
    const qint16 handCount = computer ? D.HandCount[0] : D.HandCount[1];
    const qint16 otherCount = computer ? D.HandCount[1] : D.HandCount[0];
    const qint16 split = computer ? D.SplitIndex[1] : D.SplitIndex[0];
    const qint16 liveCount = computer ? D.OpponentLiveCount : D.PlayerLiveCount;
    const qint16 tricks = computer ? D.OpponentTricks : D.PlayerTricks;
    const qint16 boxCards = game::CardsInBox(computer ? game::kComputer : game::kPerson);

    // While the side has cards outside its box, the box is not part of the working hand.
    int limit = handCount;
    if (split != game::kNoSplit && liveCount > boxCards)
        limit = split;
    if (D.PlayedCount % 2 == 1 && split != game::kNoSplit) {
        const qint16 ledSuit = game::Suitof(D.PlayedCards[D.PlayedCount]);
        bool follows = false;
        for (int i = 1; i <= split && !follows; ++i)
            follows = hand[i] != game::kEmptySlot && game::Suitof(hand[i]) == ledSuit;
        if (!follows && tricks > 0) {
            limit = handCount;
            A.BoxPlayable = -1;
        }
    }

    for (int s = 1; s <= 4; ++s) {
        A.TestSuitCount[s] = 0;
        A.OtherCount[s] = 0;
    }
    if (limit >= kTestHandSlots)
        CV_RAISE(shell::kErrSubscript, "Subscript out of range");
    A.TestHandCount = qint16(limit);
    for (int i = 1; i <= limit; ++i)
        A.TestHand[i] = hand[i];
    for (int i = 1; i <= limit; ++i)
        if (A.TestHand[i] != game::kEmptySlot)
            ++A.TestSuitCount[game::Suitof(A.TestHand[i])];

    // In the second half every card's place is known to both sides.
    A.OtherHandCount = 0;
    if (D.Phase == 2)
        for (int i = 1; i <= otherCount; ++i) {
            const qint16 c = otherHand[i];
            if (c == game::kEmptySlot)
                continue;
            if (A.OtherHandCount + 1 >= kOtherHandEntries)
                CV_RAISE(shell::kErrSubscript, "Subscript out of range");
            A.OtherHand[++A.OtherHandCount] = c;
            ++A.OtherCount[game::Suitof(c)];
        }

    game::Deal.OpponentScenarioIndex = 1;
    game::Deal.OpponentScenarios[1].Kind = 999;
}

} // namespace

void SetThresholds()
{
    shell::Trap("Playlogic:SetThresholds", [&] {
        const int skill = game::Deal.ActiveSkill;
        if (skill < 0 || skill > 5)
            return;
        Auto.LeadStockThreshold = kThresholds[skill].lead;
        Auto.FollowStockThreshold = kThresholds[skill].follow;
        Auto.MinWinChance = kThresholds[skill].minWin;
    });
}

void SetTestOpponent()
{
    shell::Trap("Playlogic:SetTestOpponent", [&] { LoadTestHand(true); });
}

void SetTestPlayer()
{
    shell::Trap("Playlogic:SetTestPlayer", [&] { LoadTestHand(false); });
}

qint16 AnyCard(bool AvoidTrumps, qint16 Suit)
{
    qint16 slot = 0;
    shell::Trap(
        "Playlogic:AnyCard",
        [&] {
            const auto& A = Auto;
            const auto& D = game::Deal;
            const int n = A.TestHandCount;
            const qint16 t = D.TrumpSuit;
            bool allTrumps = true, noSuit = true;
            for (int i = 1; i <= n; ++i) {
                const qint16 c = A.TestHand[i];
                if (c == game::kEmptySlot)
                    continue;
                if (AvoidTrumps && game::Suitof(c) != t)
                    allTrumps = false;
                if (Suit != 0 && game::Suitof(c) == Suit)
                    noSuit = false;
            }
            if (n == 0)
                CV_RAISE(11, "Division by zero");
            // The start follows game, deal and trick, so a replayed deal picks the same card.
            int s = (D.GameNumber * 10) % n + 1;
            s = (D.RoundNumber * 26 + s) % n + 1;
            s = (D.TrickNumber + s) % n + 1;
            for (int k = 0; k < n; ++k) {
                const int i = (s - 1 + k) % n + 1;
                const qint16 c = A.TestHand[i];
                if (c == game::kEmptySlot)
                    continue;
                const qint16 cs = game::Suitof(c);
                if ((Suit == 0 || cs == Suit || noSuit) && (Suit != 0 || cs != t || allTrumps)) {
                    slot = qint16(i);
                    return;
                }
            }
        },
        AvoidTrumps, Suit);
    return slot;
}

void SetFinalScenario()
{
    shell::Trap("Playlogic:SetFinalScenario", [&] {
        auto& A = Auto;
        const int count = A.HeldPlayerScenarios[1].Count;
        game::Deal.OpponentScenarioIndex = qint16(count);
        for (int i = 1; i <= count && i < kScenarioRecords; ++i) {
            const auto& from = A.HeldPlayerScenarios[i];
            A.PlayerScenarios[i] = from;
        }
    });
}

} // namespace strategy
