// Card comparison, the pickers and the follow strategy of both halves.
#include "strategy/cardmap.h"
#include "strategy/follow.h"
#include "strategy/select.h"
#include "tests/strategy/position.h"

#include <set>

using namespace stest;
using strategy::Auto;
using strategy::BetterCard;

namespace {

struct BetterCase {
    const char* a;
    const char* b;
    int mode;
    int trumps;
    int skill;
    int trumpsHeld; // OwnCount of the trump suit, read by mode 4 from Champion up
    bool expected;
};

class BetterCardTest : public StrategyTest, public ::testing::WithParamInterface<BetterCase> {};

TEST_P(BetterCardTest, RanksAsTheModeSays)
{
    const BetterCase& c = GetParam();
    game::Deal.TrumpSuit = qint16(c.trumps);
    game::Deal.ActiveSkill = qint16(c.skill);
    if (c.trumps != 0)
        Auto.OwnCount[c.trumps] = qint16(c.trumpsHeld);
    EXPECT_EQ(BetterCard(C(c.a), C(c.b), qint16(c.mode)), c.expected)
        << c.a << " over " << c.b << " mode " << c.mode;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BetterCardTest,
    ::testing::Values(
        BetterCase{"KS", "AH", 3, 4, 2, 0, false}, BetterCase{"AH", "KS", 3, 4, 2, 0, true},
        BetterCase{"KS", "AH", 2, 4, 2, 0, false}, BetterCase{"AH", "KS", 2, 4, 2, 0, false},
        BetterCase{"AS", "KS", 2, 4, 2, 0, true},
        BetterCase{"2H", "AS", 1, 4, 2, 0, true}, BetterCase{"2H", "AS", 1, 0, 2, 0, false},
        BetterCase{"3S", "2S", 1, 4, 2, 0, true}, BetterCase{"AC", "2S", 1, 4, 2, 0, false},
        BetterCase{"2C", "AC", 5, 4, 2, 0, true}, BetterCase{"2C", "AD", 5, 4, 2, 0, false},
        BetterCase{"AS", "KS", 9, 4, 2, 0, true}, BetterCase{"AH", "KS", 9, 4, 2, 0, false},
        // Desirability order below Champion: a low trump is worth less than a plain picture card.
        BetterCase{"10H", "JC", 4, 4, 3, 3, false}, BetterCase{"JH", "AC", 4, 4, 3, 3, true},
        BetterCase{"QC", "9H", 4, 4, 3, 3, true}, BetterCase{"QC", "10H", 4, 4, 3, 3, false},
        // From Champion up a margin that depends on the trumps held.
        BetterCase{"7H", "AC", 4, 4, 5, 3, true}, BetterCase{"6H", "AC", 4, 4, 5, 3, false},
        BetterCase{"QH", "8C", 4, 4, 5, 1, false}, BetterCase{"QH", "7C", 4, 4, 5, 1, true},
        BetterCase{"AC", "6H", 4, 4, 4, 3, true}, BetterCase{"AC", "7H", 4, 4, 4, 3, false},
        // Without trumps mode 4 compares values only.
        BetterCase{"AC", "KH", 4, 0, 5, 0, true}, BetterCase{"KH", "AC", 4, 0, 2, 0, false}));

// First half, no trumps, the person leads the 10 of clubs; the computer holds the 4, 9 and queen
// of clubs. The stock card's value to the computer decides whether it competes.
class FollowPhase1Test : public StrategyTest {
protected:
    void SetUpTrick(qint16 led, const std::set<qint16>& unseen)
    {
        ClearTable(0, 1);
        SetHand(game::kComputer, {C("4C"), C("QC"), C("2D"), C("9C"), C("3D")});
        SetStockCard(C("8S"));
        KnowAllBut(unseen, {led});
        Played(game::kPerson, led);
    }
};

const std::set<qint16> kUnseenFor61 = {C("9D"), C("10D"), C("JD"), C("QD"), C("KD"), C("AD"), C("9H"),
                                       C("2H"), C("3H"), C("4H"), C("5H"), C("6H"), C("7H"), C("8H"),
                                       C("2S"), C("3S"), C("4S"), C("5S")};
const std::set<qint16> kUnseenFor60 = {C("9D"), C("10D"), C("JD"), C("QD"), C("KD"), C("AD"), C("9H"),
                                       C("10H"), C("2H"), C("3H"), C("4H"), C("5H"), C("6H"), C("7H"),
                                       C("8H"), C("2S"), C("3S"), C("4S"), C("5S"), C("6S")};

TEST_F(FollowPhase1Test, StandardCompetesAboveSixtyOnly)
{
    SetUpTrick(C("10C"), kUnseenFor61);
    PrepareFollow(game::kComputer, 2);
    ASSERT_EQ(strategy::Desirability(C("8S")), 61);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase1()), C("QC"));

    SetUpTrick(C("10C"), kUnseenFor60);
    PrepareFollow(game::kComputer, 2);
    ASSERT_EQ(strategy::Desirability(C("8S")), 60);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase1()), C("4C"));
}

// A low trump on the stock is worth nothing by itself, but Master plays for it when the other
// side looks the stronger: when it may hold more than two cards over the computer's best ones,
// as many as the hand holds of the cards still to be dealt, than the computer holds winners.
// Two stock cards are left; the computer holds the 4, 9 and queen of clubs and the 2 and 3 of
// diamonds and wins nothing; the person leads the 10 of clubs and holds the other cards unplayed.
TEST_F(FollowPhase1Test, MasterPlaysForALowTrumpWhenTheOtherSideLooksStronger)
{
    const struct {
        const char* name;
        std::vector<const char*> person;
        int skill;
        const char* reply;
    } rows[] = {
        // The ace of clubs, the ace of diamonds and the heart (or the spade): three over the
        // computer's best, 3 x 5 / 7 of them expected, more than two over its no winner.
        {"three cards over its best", {"AC", "AD", "5H"}, 5, "QC"},
        {"three cards over its best, a spade among them", {"AC", "AD", "5S"}, 5, "QC"},
        {"three cards over its best, below Master", {"AC", "AD", "5H"}, 4, "4C"},
        // The 5 of clubs is below the queen: two over its best, 2 x 5 / 7 expected.
        {"two cards over its best", {"AC", "AD", "5C"}, 5, "4C"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ClearTable(4, 1);
        SetHand(game::kComputer, {C("4C"), C("QC"), C("2D"), C("9C"), C("3D")});
        auto& D = game::Deal;
        int n = 0;
        for (const char* card : r.person)
            D.PlayerHand[++n] = C(card);
        D.HandCount[1] = D.PlayerLiveCount = qint16(n);
        SetStockCard(C("3H"), 51);
        KnowAllBut({}, {C("10C")});
        ASSERT_EQ(D.HandCount[1], n) << "no card went face up into the person's hand";
        Played(game::kPerson, C("10C"));
        PrepareFollow(game::kComputer, r.skill);
        ASSERT_EQ(strategy::Desirability(C("3H")), 0);
        EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase1()), C(r.reply));
    }
}

// The whole choice of a reply weighs the card led as one of the other side's: Master's clubs below
// the card led win nothing. The person leads the 10 of clubs and holds no other club; the computer
// holds the 4, 9 and queen of clubs and two low diamonds under the person's three top diamonds,
// with a low trump on the stock and two stock cards left. Only the queen is a winner, against the
// other side's cards over the computer's best: Master plays for the stock card with the queen.
// Had the 10 not counted, all three clubs would be winners and the 4 would go.
TEST_F(FollowPhase1Test, MasterWeighsTheCardLedAsOneOfTheOtherSidesWhenChoosingItsReply)
{
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("4C"), C("QC"), C("2D"), C("9C"), C("3D")});
    auto& D = game::Deal;
    int n = 0;
    for (const char* card : {"AD", "KD", "QD", "5H", "6H", "6S"})
        D.PlayerHand[++n] = C(card);
    D.HandCount[1] = D.PlayerLiveCount = qint16(n);
    SetStockCard(C("3H"), 51);
    KnowAllBut({}, {C("10C")});
    Played(game::kPerson, C("10C"));
    ToMove(game::kComputer, 5);
    ASSERT_LE(strategy::Desirability(C("3H")), 65) << "not worth competing for by itself at Master";
    EXPECT_EQ(CardAt(game::kComputer, Choose()), C("QC"));
    EXPECT_EQ(Auto.PlayResultKind, 1) << "the queen takes the trick";
}

TEST_F(FollowPhase1Test, CompetingPlaysTheLowestCardThatBeatsElseTheLowest)
{
    SetUpTrick(C("KC"), kUnseenFor61);
    PrepareFollow(game::kComputer, 2);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase1()), C("4C"));
}

TEST_F(FollowPhase1Test, CompetingWithoutTheSuitTrumpsLowOrThrowsTheLowestCard)
{
    // Novice competes for anything it values above 80: no unseen card beats the ace.
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("9D"), C("JH"), C("3H"), C("2S")});
    SetStockCard(C("AH"));
    Played(game::kPerson, C("5C"));
    PrepareFollow(game::kComputer, 1);
    ASSERT_EQ(strategy::Desirability(C("AH")), 100);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase1()), C("3H"));
}

// A single card of the suit led must follow, competing or not: the trump stays in the hand.
TEST_F(FollowPhase1Test, CompetingWithASingleCardOfTheSuitFollowsWithIt)
{
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("9D"), C("JH"), C("3H"), C("7C"), C("2S")});
    SetStockCard(C("AH"));
    Played(game::kPerson, C("5C"));
    PrepareFollow(game::kComputer, 1);
    ASSERT_EQ(strategy::Desirability(C("AH")), 100);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase1()), C("7C"));
}

TEST_F(FollowPhase1Test, NotCompetingFromTheWholeHandThrowsLowNonTrumpEvenHoldingTheSuit)
{
    // Box deal: no club in the main part and a trick won, so the box may answer; its clubs do
    // not oblige the computer to follow.
    ClearTable(4, 1);
    auto& D = game::Deal;
    SetHand(game::kComputer, {C("2D"), C("KH"), 999, 999, 999, 999, C("6C"), C("3C")});
    D.SplitIndex[1] = 3;
    D.OpponentTricks = 1;
    D.OpponentBoxActive = -1;
    SetStockCard(C("2S"));
    Played(game::kPerson, C("JC"));
    PrepareFollow(game::kComputer, 2);
    ASSERT_EQ(Auto.BoxPlayable, -1);
    ASSERT_EQ(Auto.TestHandCount, 8);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase1()), C("2D"));

    // Without a trick won the box stays out of the working hand.
    D.OpponentTricks = 0;
    PrepareFollow(game::kComputer, 2);
    EXPECT_EQ(Auto.BoxPlayable, 0);
    EXPECT_EQ(Auto.TestHandCount, 3);
}

struct Phase2Case {
    std::vector<const char*> hand;
    const char* led;
    const char* expected;
};

class FollowPhase2Test : public StrategyTest, public ::testing::WithParamInterface<Phase2Case> {};

TEST_P(FollowPhase2Test, TakesCheaplyOrPlaysLow)
{
    const Phase2Case& c = GetParam();
    ClearTable(4, 2);
    auto& D = game::Deal;
    int n = 0;
    for (const char* card : c.hand)
        D.OpponentHand[++n] = C(card);
    D.HandCount[0] = D.OpponentLiveCount = qint16(n);
    SetHand(game::kPerson, {C("2D")});
    Played(game::kPerson, C(c.led));
    PrepareFollow(game::kComputer, 5);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestFollowPhase2()), C(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowPhase2Test,
    ::testing::Values(Phase2Case{{"AC", "3C", "JC", "4D"}, "10C", "JC"},
                      Phase2Case{{"JC", "AC", "3C"}, "10C", "JC"},
                      Phase2Case{{"3C", "JC", "AC"}, "KC", "AC"},
                      Phase2Case{{"5C", "3C", "9S"}, "10C", "3C"},
                      Phase2Case{{"KH", "5S", "4H", "2D"}, "10C", "4H"},
                      // Void and without trumps: the lowest card, the earlier slot on equal values.
                      Phase2Case{{"9S", "4D", "4S", "7D"}, "10C", "4D"}));

TEST_F(StrategyTest, LowNonTrumpPrefersALowLosingSingletonAtMasterOnly)
{
    ClearTable(4, 2);
    SetHand(game::kComputer, {C("8C"), C("KH"), C("4S"), C("9D"), C("10D")});
    SetHand(game::kPerson, {C("QC"), C("AS"), C("2H"), C("AD")});
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(CardAt(game::kComputer, strategy::LowNonTrump()), C("4S"));

    // Two such singletons of one value: the one of the first suit goes, clubs before spades,
    // wherever they lie in the hand.
    SetHand(game::kComputer, {C("8H"), C("4S"), C("KH"), C("4C"), C("9D"), C("10D")});
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(CardAt(game::kComputer, strategy::LowNonTrump()), C("4C"));

    // A singleton 9 does not qualify: the lowest plain card goes instead.
    SetHand(game::kComputer, {C("9C"), C("KH"), C("6D"), C("5D")});
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(CardAt(game::kComputer, strategy::LowNonTrump()), C("5D"));

    // Below Master singletons get no preference.
    SetHand(game::kComputer, {C("8C"), C("KH"), C("4S"), C("3D"), C("10D")});
    PrepareLead(game::kComputer, 4);
    EXPECT_EQ(CardAt(game::kComputer, strategy::LowNonTrump()), C("3D"));
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(CardAt(game::kComputer, strategy::LowNonTrump()), C("4S"));
}

TEST_F(StrategyTest, PickersFallBackOnWhatTheHandHolds)
{
    ClearTable(4, 2);
    SetHand(game::kPerson, {C("2S")});
    SetHand(game::kComputer, {C("KH"), C("5H"), C("9H")});
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(CardAt(game::kComputer, strategy::LowNonTrump()), C("5H"));
    SetHand(game::kComputer, {C("KS"), C("5C"), C("9D")});
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(CardAt(game::kComputer, strategy::LowestTrump()), C("5C"));
    SetHand(game::kComputer, {999, 999});
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(strategy::LowestTrump(), 0);
    EXPECT_EQ(strategy::LowNonTrump(), 0);
}

TEST_F(StrategyTest, ComeBackCoveredNeedsAWayBackInEverySuit)
{
    // Trumps hearts: void in diamonds but holding a trump covers diamonds.
    ClearTable(4, 2);
    SetHand(game::kComputer, {C("AC"), C("2H"), C("AS")});
    SetHand(game::kPerson, {C("KC"), C("5D"), C("KS")});
    ToMove(game::kComputer, 5);
    strategy::SetTestOpponent();
    strategy::SetHandProfiles(true);
    EXPECT_TRUE(strategy::Phase2ComeBackCovered());

    // Without trumps a void in a suit the other side holds is not covered.
    ClearTable(0, 2);
    SetHand(game::kComputer, {C("AC"), C("2H"), C("AS")});
    SetHand(game::kPerson, {C("KC"), C("5D"), C("KS")});
    ToMove(game::kComputer, 5);
    strategy::SetTestOpponent();
    strategy::SetHandProfiles(true);
    EXPECT_FALSE(strategy::Phase2ComeBackCovered());
}

} // namespace
