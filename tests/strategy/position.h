#pragma once
// Small fixtures for the card choice: a hand, what lies on the table, the trick so far.
#include "game/state.h"
#include "strategy/state.h"
#include "tests/support/fixture.h"

#include <QString>
#include <initializer_list>
#include <set>
#include <vector>
#include <string>

namespace stest {

// "QH", "10C", "AS": a card code with marker 0.
inline qint16 C(const std::string& text)
{
    const char suitChar = text.back();
    const std::string rank = text.substr(0, text.size() - 1);
    int suit = 0;
    switch (suitChar) {
    case 'C': suit = 1; break;
    case 'D': suit = 2; break;
    case 'S': suit = 3; break;
    case 'H': suit = 4; break;
    }
    int r = 0;
    if (rank == "A") r = 1;
    else if (rank == "J") r = 11;
    else if (rank == "Q") r = 12;
    else if (rank == "K") r = 13;
    else r = std::stoi(rank);
    return qint16(((suit - 1) * 13 + r) * 10);
}

// An empty table: no cards anywhere, first half, stock at its first face-up card.
inline void ClearTable(int trumps = 4, int phase = 1)
{
    auto& D = game::Deal;
    D = game::DealState{};
    strategy::Auto = strategy::AutoState{};
    D.TrumpSuit = qint16(trumps);
    D.Phase = qint16(phase);
    D.PackSize = 52;
    D.StockPosition = phase == 2 ? 53 : 27;
    D.GameNumber = 1;
    D.RoundNumber = 1;
    D.TrickNumber = 1;
    D.SplitIndex[0] = D.SplitIndex[1] = game::kNoSplit;
}

// side 5 the computer, 10 the person; codes may carry marker 2 (taken face up).
inline void SetHand(int side, std::initializer_list<qint16> cards)
{
    auto& D = game::Deal;
    qint16* hand = side == game::kComputer ? D.OpponentHand : D.PlayerHand;
    int n = 0, live = 0;
    for (qint16 c : cards) {
        hand[++n] = c;
        if (c != game::kEmptySlot)
            ++live;
    }
    if (side == game::kComputer) {
        D.HandCount[0] = qint16(n);
        D.OpponentLiveCount = qint16(live);
    } else {
        D.HandCount[1] = qint16(n);
        D.PlayerLiveCount = qint16(live);
    }
}

// The face-up stock card at an odd position.
inline void SetStockCard(qint16 card, int position = 27)
{
    game::Deal.StockPosition = qint16(position);
    game::Deal.Stock[position] = card;
}

// A card already played this deal (by the computer: marker 1; by the person: marker 2).
inline void Played(int side, qint16 card)
{
    auto& D = game::Deal;
    D.PlayedCards[++D.PlayedCount] = qint16(card / 10 * 10 + (side == game::kComputer ? 1 : 2));
}

// Whose move the choice computes: the computer (PlayStatus 5) or the person (3).
inline void ToMove(int side, int skill)
{
    auto& D = game::Deal;
    D.PlayStatus = side == game::kComputer ? 5 : 3;
    D.WhoseTurn = qint16(side);
    D.ActiveSkill = qint16(skill);
}

// The card at a slot of the moving side's hand.
inline qint16 CardAt(int side, int slot)
{
    const auto& D = game::Deal;
    return side == game::kComputer ? D.OpponentHand[slot] : D.PlayerHand[slot];
}

// Every card not listed anywhere becomes a card played earlier in the deal, except `unseen`;
// with an odd number of them, the last goes face up into the person's hand, so the trick that
// follows still starts at an odd entry.
inline void KnowAllBut(const std::set<qint16>& unseen, const std::set<qint16>& placedElsewhere)
{
    auto& D = game::Deal;
    std::set<qint16> placed = placedElsewhere;
    for (int i = 1; i <= D.HandCount[0]; ++i)
        placed.insert(qint16(D.OpponentHand[i] / 10 * 10));
    for (int i = 1; i <= D.HandCount[1]; ++i)
        placed.insert(qint16(D.PlayerHand[i] / 10 * 10));
    for (int i = 1; i <= D.PlayedCount; ++i)
        placed.insert(qint16(D.PlayedCards[i] / 10 * 10));
    placed.insert(qint16(D.Stock[D.StockPosition] / 10 * 10));
    std::vector<qint16> known;
    for (int n = 1; n <= 52; ++n) {
        const qint16 c = qint16(n * 10);
        if (!placed.count(c) && !unseen.count(c))
            known.push_back(c);
    }
    if (known.size() % 2 == 1) {
        D.PlayerHand[++D.HandCount[1]] = qint16(known.back() + 2);
        ++D.PlayerLiveCount;
        known.pop_back();
    }
    for (size_t i = 0; i < known.size(); ++i)
        Played(i % 2 ? game::kComputer : game::kPerson, known[i]);
}

class StrategyTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        testsupport::ProgramTest::SetUp();
        ClearTable();
    }
};

} // namespace stest

#include "strategy/cardmap.h"
#include "strategy/choice.h"
#include "strategy/select.h"

namespace stest {

// The whole card choice for the side set up with ToMove.
inline qint16 Choose()
{
    return strategy::SelectPlayCard();
}

// Loads the moving side's working hand and profiles as the choice does before it moves.
inline void Prepare(int side, int skill, bool leading)
{
    ToMove(side, skill);
    strategy::SetThresholds();
    if (side == game::kComputer)
        strategy::SetTestOpponent();
    else
        strategy::SetTestPlayer();
    if (game::Deal.Phase != 2)
        strategy::LoadCardMap();
    strategy::SetHandProfiles(leading);
}

inline void PrepareFollow(int side, int skill) { Prepare(side, skill, false); }
inline void PrepareLead(int side, int skill) { Prepare(side, skill, true); }

} // namespace stest
