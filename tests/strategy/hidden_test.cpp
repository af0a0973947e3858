// The choice reads only what the deciding side can know: two deals that differ only in the
// other side's unseen cards give the same choice.
#include "prefs/state.h"
#include "strategy/hints.h"
#include "strategy/select.h"
#include "tests/strategy/boxes.h"

#include <algorithm>
#include <random>

using namespace stest;

namespace {

// A first-half position drawn from a seed: both hands, some tricks played, the stock card up,
// the rest of the pack face down in the stock. The side whose choice is computed leads, or
// answers the other side's lead. Under the box deal each hand holds eleven cards, a gap of four
// empty slots and its closed box of four, as dealt.
struct RandomPosition {
    std::vector<qint16> unplaced; // the stock's face-down cards after the face-up one
};

constexpr int kMainCards = 11;
constexpr int kBoxFirst = 16; // the box's first slot, after the gap
constexpr int kBoxSlots = 19;

RandomPosition Draw(std::mt19937& rng, bool computerMoves, bool answering, bool box = false)
{
    ClearTable(int(rng() % 5), 1);
    auto& D = game::Deal;
    std::vector<qint16> pack;
    for (int n = 1; n <= 52; ++n)
        pack.push_back(qint16(n * 10));
    std::shuffle(pack.begin(), pack.end(), rng);
    size_t next = 0;

    // With the box deal 30 cards are dealt, so the stock lasts one trick less.
    const int tricks = int(rng() % (box ? 11 : 12));
    for (int i = 0; i < 2 * tricks; ++i)
        Played(i % 2 ? game::kComputer : game::kPerson, pack[next++]);
    D.TrickNumber = qint16(tricks + 1);
    D.OpponentTricks = qint16(rng() % (tricks + 1));
    D.PlayerTricks = qint16(tricks - D.OpponentTricks);
    D.GameNumber = qint16(1 + rng() % 5);
    D.RoundNumber = qint16(1 + rng() % 4);

    // Cards taken face up carry marker 2 and are known to the other side; they never go into
    // a box, which holds what was dealt into it.
    auto hand = [&](int side) {
        qint16* h = side == game::kComputer ? D.OpponentHand : D.PlayerHand;
        for (int i = 1; i <= (box ? kMainCards : 13); ++i) {
            const qint16 c = pack[next++];
            h[i] = qint16(tricks > 0 && rng() % 3 == 0 ? c + 2 : c);
        }
        if (!box)
            return;
        for (int i = kMainCards + 1; i < kBoxFirst; ++i)
            h[i] = game::kEmptySlot;
        for (int i = kBoxFirst; i <= kBoxSlots; ++i)
            h[i] = pack[next++];
    };
    hand(game::kComputer);
    hand(game::kPerson);
    if (box) {
        D.HandCount[0] = D.HandCount[1] = kBoxSlots;
        D.OpponentRemovedCount = D.PlayerRemovedCount = kBoxFirst - kMainCards - 1;
        D.OpponentLiveCount = D.PlayerLiveCount = 15;
        D.SplitIndex[0] = D.SplitIndex[1] = 13;
        D.PlayerBoxActive = D.OpponentBoxActive = -1;
    } else {
        D.HandCount[0] = D.HandCount[1] = 13;
        D.OpponentLiveCount = D.PlayerLiveCount = 13;
    }

    const int position = (box ? 31 : 27) + 2 * tricks;
    SetStockCard(pack[next++], position);
    RandomPosition result;
    for (int p = position + 1; p <= 52; ++p) {
        D.Stock[p] = pack[next++];
        result.unplaced.push_back(D.Stock[p]);
    }

    const int mover = computerMoves ? game::kComputer : game::kPerson;
    if (answering) {
        // The other side leads one of its cards (from outside its box).
        const int other = computerMoves ? game::kPerson : game::kComputer;
        qint16* h = other == game::kComputer ? D.OpponentHand : D.PlayerHand;
        const int slot = 1 + int(rng() % (box ? kMainCards : 13));
        Played(other, h[slot]);
        h[slot] = 999;
        --(other == game::kComputer ? D.OpponentLiveCount : D.PlayerLiveCount);
    }
    ToMove(mover, 0);
    return result;
}

// Exchanges the other side's cards that the mover has not seen, its closed box included, with
// face-down stock cards.
void ShuffleUnseen(std::mt19937& rng, bool computerMoves, RandomPosition& pos)
{
    auto& D = game::Deal;
    qint16* other = computerMoves ? D.PlayerHand : D.OpponentHand;
    const int count = computerMoves ? D.HandCount[1] : D.HandCount[0];
    std::shuffle(pos.unplaced.begin(), pos.unplaced.end(), rng);
    size_t k = 0;
    for (int i = 1; i <= count && k < pos.unplaced.size(); ++i) {
        if (other[i] == 999 || other[i] % 10 != 0 || rng() % 2)
            continue;
        const qint16 hidden = other[i];
        other[i] = pos.unplaced[k];
        for (int p = D.StockPosition + 1; p <= 52; ++p)
            if (D.Stock[p] == pos.unplaced[k])
                D.Stock[p] = hidden;
        pos.unplaced[k++] = hidden;
    }
}

class HiddenTest : public StrategyTest, public ::testing::WithParamInterface<std::tuple<bool, bool, bool>> {};

TEST_P(HiddenTest, UnseenCardsDoNotChangeTheChoice)
{
    const auto [computerMoves, answering, box] = GetParam();
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        RandomPosition pos = Draw(rng, computerMoves, answering, box);
        const game::DealState original = game::Deal;
        for (int skill = 0; skill <= 5; ++skill) {
            game::Deal = original;
            game::Deal.ActiveSkill = qint16(skill);
            const qint16 first = Choose();
            ASSERT_GT(first, 0);
            for (int variant = 0; variant < 3; ++variant) {
                game::Deal = original;
                game::Deal.ActiveSkill = qint16(skill);
                RandomPosition changed = pos;
                ShuffleUnseen(rng, computerMoves, changed);
                EXPECT_EQ(Choose(), first) << "seed " << seed << " skill " << skill;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, HiddenTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Computer" : "Person")
                                    + (std::get<1>(info.param) ? "Answers" : "Leads")
                                    + (std::get<2>(info.param) ? "BoxDeal" : "");
                         });

// The same deal seen from the other seat: the person holds what the computer held and every
// card's history is told the other way round.
void Mirror()
{
    auto& D = game::Deal;
    std::swap(D.PlayerHand, D.OpponentHand);
    std::swap(D.HandCount[0], D.HandCount[1]);
    std::swap(D.SplitIndex[0], D.SplitIndex[1]);
    std::swap(D.PlayerLiveCount, D.OpponentLiveCount);
    std::swap(D.PlayerRemovedCount, D.OpponentRemovedCount);
    std::swap(D.PlayerTricks, D.OpponentTricks);
    std::swap(D.PlayerBoxActive, D.OpponentBoxActive);
    for (int i = 1; i <= D.PlayedCount; ++i)
        D.PlayedCards[i] = qint16(D.PlayedCards[i] / 10 * 10 + (D.PlayedCards[i] % 10 == 1 ? 2 : 1));
}

class HintMirrorTest : public FlowTest, public ::testing::WithParamInterface<bool> {};

// The hint runs the computer's own reasoning for the person: in the mirrored deal it proposes
// the card the computer chose. (A Master reply is left out: it weighs the computer's card
// count, whichever side decides, and the answering side holds one card more.)
TEST_P(HintMirrorTest, HintProposesTheComputersCardFromThePersonsSeat)
{
    const bool answering = GetParam();
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937 rng(seed);
        Draw(rng, true, answering);
        const game::DealState original = game::Deal;
        for (int skill = 0; skill <= (answering ? 4 : 5); ++skill) {
            game::Deal = original;
            game::Deal.ActiveSkill = qint16(skill);
            const qint16 card = CardAt(game::kComputer, Choose());
            const qint16 kind = strategy::Auto.PlayResultKind;

            // The reasoning from the person's seat, as the hint runs it: the same card, the same kind.
            game::Deal = original;
            Mirror();
            game::Deal.PlayStatus = 3;
            game::Deal.WhoseTurn = game::kPerson;
            game::Deal.ActiveSkill = qint16(skill);
            EXPECT_EQ(CardAt(game::kPerson, Choose()), card) << "seed " << seed << " skill " << skill;
            EXPECT_EQ(strategy::Auto.PlayResultKind, kind) << "seed " << seed << " skill " << skill;

            game::Deal = original;
            Mirror();
            game::Deal.PlayStatus = 3;
            auto& a = strategy::Auto;
            a.AutoPlayActive = a.AutoPlayMode = a.AutoPlayRequested = -1;
            prefs::Prefs.OpponentSkill[1] = qint16(skill);
            // The hint's move is the person's card played next, whatever the flow does after it.
            const qint16 before = game::Deal.PlayedCount;
            AnsweringBoxes(1, [] { strategy::DoHint(1); });
            ASSERT_GT(game::Deal.PlayedCount, before) << "seed " << seed << " skill " << skill;
            const qint16 entry = game::Deal.PlayedCards[before + 1];
            ASSERT_EQ(entry % 10, 2) << "seed " << seed << " skill " << skill;
            EXPECT_EQ(entry / 10, card / 10) << "seed " << seed << " skill " << skill;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tricks, HintMirrorTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Answer" : "Lead"); });

} // namespace
