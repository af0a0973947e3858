// The card choice around the strategies: thresholds, the working hand, the blind pick.
#include "game/rules.h"
#include "strategy/select.h"
#include "tests/strategy/position.h"

using namespace stest;
using strategy::Auto;

namespace {

struct ThresholdCase {
    int skill;
    int lead, follow, minWin;
};

class ThresholdTest : public StrategyTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, SkillSetsTheThreeThresholds)
{
    const ThresholdCase& c = GetParam();
    game::Deal.ActiveSkill = qint16(c.skill);
    strategy::SetThresholds();
    EXPECT_EQ(Auto.LeadStockThreshold, c.lead);
    EXPECT_EQ(Auto.FollowStockThreshold, c.follow);
    EXPECT_EQ(Auto.MinWinChance, c.minWin);
}

INSTANTIATE_TEST_SUITE_P(Levels, ThresholdTest,
                         ::testing::Values(ThresholdCase{0, 100, 100, 65}, ThresholdCase{1, 90, 80, 55},
                                           ThresholdCase{2, 75, 60, 45}, ThresholdCase{3, 80, 65, 45},
                                           ThresholdCase{4, 80, 65, 50}, ThresholdCase{5, 80, 65, 50}));

TEST_F(StrategyTest, SkillOutsideTheLevelsKeepsTheThresholds)
{
    game::Deal.ActiveSkill = 2;
    strategy::SetThresholds();
    game::Deal.ActiveSkill = 7;
    strategy::SetThresholds();
    EXPECT_EQ(Auto.LeadStockThreshold, 75);
    EXPECT_EQ(Auto.FollowStockThreshold, 60);
    EXPECT_EQ(Auto.MinWinChance, 45);
}

// A working hand of n slots, the card of slot i given by `card(i)`.
template <class F>
void LoadWorkingHand(int n, F&& card)
{
    Auto.TestHandCount = qint16(n);
    for (int i = 1; i <= n; ++i)
        Auto.TestHand[i] = card(i);
}

TEST_F(StrategyTest, AnyCardStartsWhereGameDealAndTrickPoint)
{
    // Thirteen spades: every slot qualifies, so the pick is the start slot.
    LoadWorkingHand(13, [](int i) { return qint16((26 + i) * 10); });
    EXPECT_EQ(strategy::AnyCard(false, 0), 1);
    game::Deal.TrickNumber = 2;
    EXPECT_EQ(strategy::AnyCard(false, 0), 2);
    game::Deal.TrickNumber = 1;
    LoadWorkingHand(17, [](int i) { return i <= 13 ? qint16((26 + i) * 10) : qint16(999); });
    EXPECT_EQ(strategy::AnyCard(false, 0), 6);
    // Empty slots are passed over, wrapping to slot 1.
    LoadWorkingHand(17, [](int i) { return i <= 3 ? qint16((26 + i) * 10) : qint16(999); });
    EXPECT_EQ(strategy::AnyCard(false, 0), 1);
}

TEST_F(StrategyTest, AnyCardFollowsTheSuitOrAvoidsTrumpsWhenItCan)
{
    // Trumps hearts; game 1, deal 1, trick 1 with four slots starts at slot 4.
    const qint16 hand[] = {0, C("5H"), C("3C"), C("9S"), C("2C")};
    LoadWorkingHand(4, [&](int i) { return hand[i]; });
    EXPECT_EQ(strategy::AnyCard(false, 2), 4);       // no diamonds: any card from the start
    EXPECT_EQ(strategy::AnyCard(false, 3), 3);       // a spade when it has one, wrapping round
    const qint16 trumpsOnly[] = {0, C("5H"), C("3H"), C("9H"), C("2H")};
    LoadWorkingHand(4, [&](int i) { return trumpsOnly[i]; });
    EXPECT_EQ(strategy::AnyCard(true, 0), 4);
    const qint16 oneOther[] = {0, C("5H"), C("2D"), C("9H"), C("3H")};
    LoadWorkingHand(4, [&](int i) { return oneOther[i]; });
    EXPECT_EQ(strategy::AnyCard(true, 0), 2);
    // The last slot counts as much as the others. Trick 2 with five slots starts at slot 1.
    game::Deal.TrickNumber = 2;
    const qint16 lastOther[] = {0, C("5H"), C("3H"), C("9H"), C("2H"), C("4C")};
    LoadWorkingHand(5, [&](int i) { return lastOther[i]; });
    EXPECT_EQ(strategy::AnyCard(false, 0), 1);       // trumps allowed: the start slot
    EXPECT_EQ(strategy::AnyCard(true, 0), 5);        // the one card that is no trump
    const qint16 lastDiamond[] = {0, C("5H"), C("3C"), C("9S"), C("2C"), C("4D")};
    LoadWorkingHand(5, [&](int i) { return lastDiamond[i]; });
    EXPECT_EQ(strategy::AnyCard(false, 2), 5);       // the one diamond
}

TEST_F(StrategyTest, ASideHoldingOnlyItsClosedBoxPlaysBlind)
{
    auto& D = game::Deal;
    ClearTable(4, 1);
    SetHand(game::kComputer, {999, 999, 999, 999, C("2C"), C("KS"), C("AH")});
    D.SplitIndex[1] = 2;
    D.OpponentBoxActive = -1;
    SetHand(game::kPerson, {C("9D"), C("4D"), C("JS")});
    SetStockCard(C("7D"));
    Played(game::kPerson, C("QS"));
    ToMove(game::kComputer, 5);
    Auto.PlayResultKind = 7;
    const qint16 slot = Choose();
    strategy::SetTestOpponent();
    EXPECT_EQ(slot, strategy::AnyCard(false, 0));
    EXPECT_EQ(Auto.PlayResultKind, 7);
    // The pick does not follow suit: it is blind.
    EXPECT_EQ(CardAt(game::kComputer, slot), C("2C"));
}

// Either side holding nothing but its closed box picks blind until it has won a trick in this
// half; after that it chooses. Its box holds the king of spades, the 2 of clubs and the ace of
// hearts (trumps), the other side has led the queen of spades: the blind pick is the card where
// the pick starts (the king), the choice throws the 2 of clubs, a low card that wins nothing.
TEST_F(StrategyTest, EitherSideHoldingOnlyItsClosedBoxPicksBlindUntilItWinsATrick)
{
    const struct {
        const char* name;
        int side;
        int tricks;
        const char* card;
    } rows[] = {
        {"the computer, no trick won", game::kComputer, 0, "KS"},
        {"the computer, a trick won", game::kComputer, 1, "2C"},
        {"the person, no trick won", game::kPerson, 0, "KS"},
        {"the person, a trick won", game::kPerson, 1, "2C"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const int other = r.side == game::kComputer ? game::kPerson : game::kComputer;
        auto& D = game::Deal;
        ClearTable(4, 1);
        SetHand(r.side, {999, 999, 999, 999, C("KS"), C("2C"), C("AH")});
        SetHand(other, {C("9D"), C("4D"), C("JS")});
        if (r.side == game::kComputer) {
            D.SplitIndex[1] = 2;
            D.OpponentBoxActive = -1;
            D.OpponentTricks = qint16(r.tricks);
        } else {
            D.SplitIndex[0] = 2;
            D.PlayerBoxActive = -1;
            D.PlayerTricks = qint16(r.tricks);
        }
        SetStockCard(C("7D"));
        Played(other, C("QS"));
        ToMove(r.side, 5);
        EXPECT_EQ(CardAt(r.side, Choose()), C(r.card));
    }
}

TEST_F(StrategyTest, WithoutABoxNothingIsInIt)
{
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("2C"), C("KS")});
    SetHand(game::kPerson, {C("9D")});
    SetStockCard(C("7D"));
    Played(game::kPerson, C("QD"));
    game::Deal.OpponentTricks = 1;
    ToMove(game::kComputer, 5);
    Choose();
    EXPECT_EQ(game::CardsInBox(game::kComputer), 0);
    EXPECT_EQ(game::CardsInBox(game::kPerson), 0);
    EXPECT_EQ(Auto.BoxPlayable, 0);
}

TEST_F(StrategyTest, PlayResultKindTellsALeadATakeAndAPlayUnder)
{
    ClearTable(4, 2);
    SetHand(game::kComputer, {C("2H"), C("3D")});
    SetHand(game::kPerson, {C("9C"), C("4D")});
    ToMove(game::kComputer, 5);
    Choose();
    EXPECT_EQ(Auto.PlayResultKind, 2);
    // Void in clubs: the lowest trump takes the trick.
    Played(game::kPerson, C("9C"));
    game::Deal.PlayerHand[1] = 999;
    EXPECT_EQ(CardAt(game::kComputer, Choose()), C("2H"));
    EXPECT_EQ(Auto.PlayResultKind, 1);
    // Following under a higher card of the suit.
    game::Deal.PlayedCards[1] = qint16(C("KD") + 2);
    SetHand(game::kPerson, {C("9C")});
    EXPECT_EQ(CardAt(game::kComputer, Choose()), C("3D"));
    EXPECT_EQ(Auto.PlayResultKind, 3);
}

TEST_F(StrategyTest, FinalScenarioCopiesTheHeldMove)
{
    auto& held = Auto.HeldPlayerScenarios[1];
    held.Kind = 2;
    held.Count = 1;
    held.Cards[1] = C("QH");
    held.Side = 10;
    strategy::SetFinalScenario();
    EXPECT_EQ(game::Deal.OpponentScenarioIndex, 1);
    EXPECT_EQ(Auto.PlayerScenarios[1].Kind, 2);
    EXPECT_EQ(Auto.PlayerScenarios[1].Cards[1], C("QH"));
    EXPECT_EQ(Auto.PlayerScenarios[1].Side, 10);

    Auto.PlayerScenarios[1] = {};
    held.Count = 0;
    strategy::SetFinalScenario();
    EXPECT_EQ(game::Deal.OpponentScenarioIndex, 0);
    EXPECT_EQ(Auto.PlayerScenarios[1].Kind, 0);
}

} // namespace
