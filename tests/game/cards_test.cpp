// Card codes, rule values, the trick rule and hand sorting.
#include "tests/game/game_fixture.h"

#include "game/cards.h"
#include "game/flow.h"
#include "game/sort.h"
#include "game/state.h"
#include "prefs/state.h"

namespace {

using gametest::GameTest;

struct CardCase {
    qint16 card;
    qint16 suit;
    qint16 value;
    const char* name;
};

class CardQueries : public GameTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardQueries, NameSuitAndValueIgnoreTheMarker)
{
    const CardCase c = GetParam();
    EXPECT_EQ(game::Suitof(c.card), c.suit);
    EXPECT_EQ(game::Valueof(c.card), c.value);
    EXPECT_EQ(game::DescribeCard(c.card), QString(c.name));
}

INSTANTIATE_TEST_SUITE_P(Codes, CardQueries, ::testing::Values(
    CardCase{520, 4, 13, "King of Hearts"},
    CardCase{12, 1, 14, "Ace of Clubs"},        // the ace of clubs taken face up
    CardCase{10, 1, 14, "Ace of Clubs"},
    CardCase{20, 1, 2, "Two of Clubs"},
    CardCase{130, 1, 13, "King of Clubs"},     // the king closes each suit
    CardCase{140, 2, 14, "Ace of Diamonds"},
    CardCase{272, 3, 14, "Ace of Spades"},
    CardCase{511, 4, 12, "Queen of Hearts"}));

TEST_F(GameTest, EmptySlotMatchesNoSuitAndNoName)
{
    EXPECT_EQ(game::Suitof(999), 8);
    EXPECT_EQ(game::Valueof(999), 8);
    EXPECT_EQ(game::DescribeSuit(999), QString());
}

// The follow rule searches a hand by a suit's run of codes: every code, card or not, must be in
// the run of the suit Suitof gives it and in no other.
TEST_F(GameTest, EachSuitsCodesAreOneRun)
{
    for (qint16 suit : {1, 2, 3, 4, 5, 8, 252}) {
        int lo = 0, hi = 0;
        ASSERT_TRUE(game::SuitCodeRun(suit, lo, hi));
        for (int c = -32768; c <= 32767; ++c)
            ASSERT_EQ(game::Suitof(qint16(c)) == suit, c >= lo && c <= hi) << "suit " << suit << ", code " << c;
    }
    int lo = 0, hi = 0;
    EXPECT_FALSE(game::SuitCodeRun(0, lo, hi));
}

TEST_F(GameTest, DealSizeIsFifteenOnlyForTheBoxDealExactlyOn)
{
    EXPECT_EQ(game::GetDealSize(), 13);
    prefs::Prefs.BoxDeal = 1;
    EXPECT_EQ(game::GetDealSize(), 13);
    prefs::Prefs.BoxDeal = -1;
    EXPECT_EQ(game::GetDealSize(), 15);
}

struct GoalCase {
    qint16 a, b;
    bool allTricks;
    qint16 goal;
};

class PointsGoal : public GameTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(PointsGoal, RaisedWhileBothSidesReachIt)
{
    const GoalCase c = GetParam();
    prefs::Prefs.AllTricks = c.allTricks ? -1 : 0;
    EXPECT_EQ(game::GetPointsGoal(c.a, c.b), c.goal);
}

INSTANTIATE_TEST_SUITE_P(Goals, PointsGoal, ::testing::Values(
    GoalCase{0, 0, false, 50}, GoalCase{50, 49, false, 50}, GoalCase{52, 47, false, 50},
    GoalCase{50, 50, false, 60}, GoalCase{55, 61, false, 60}, GoalCase{60, 60, false, 70},
    GoalCase{0, 0, true, 100}, GoalCase{100, 100, true, 120}, GoalCase{130, 99, true, 100}));

TEST_F(GameTest, TrumpRotationIndexBecomesTheSuit)
{
    const qint16 cases[][2] = {{1, 4}, {2, 2}, {3, 3}, {4, 1}, {5, 0}, {0, 0}, {7, 7}};
    for (const auto& c : cases) {
        game::Deal.TrumpSuit = c[0];
        game::FormalizeTrumpSuit();
        EXPECT_EQ(game::Deal.TrumpSuit, c[1]) << "index " << c[0];
    }
}

struct TrickCase {
    qint16 lead, reply, trumps;
    bool replyWins;
};

class TrickRule : public GameTest, public ::testing::WithParamInterface<TrickCase> {};

TEST_P(TrickRule, WinnerByTrumpAndSuitLed)
{
    const TrickCase c = GetParam();
    EXPECT_EQ(game::FollowerWins(c.lead, c.reply, c.trumps), c.replyWins);
    EXPECT_EQ(gametest::ReplyWins(c.lead, c.reply, c.trumps), c.replyWins);
}

INSTANTIATE_TEST_SUITE_P(Tricks, TrickRule, ::testing::Values(
    TrickCase{520, 410, 0, false},  // king of hearts, two of hearts: the leader
    TrickCase{520, 400, 0, true},   // answered by the ace of hearts
    TrickCase{272, 20, 1, true},    // ace of spades, two of clubs with clubs trumps
    TrickCase{272, 150, 1, false},  // two of diamonds with clubs trumps
    TrickCase{272, 20, 0, false},   // no trumps: another suit loses
    TrickCase{22, 132, 1, true},    // markers ignored; king over two in the suit led
    TrickCase{30, 20, 1, false}));  // a lower trump answering a trump lead

// ---- Sorting.

void SetHand(std::initializer_list<int> cards)
{
    auto& d = game::Deal;
    int i = 0;
    for (int c : cards)
        d.PlayerHand[++i] = qint16(c);
    d.HandCount[1] = qint16(i);
    d.PlayerRemovedCount = 0;
    for (int s = 1; s <= i; ++s)
        if (d.PlayerHand[s] == 999)
            ++d.PlayerRemovedCount;
    d.PlayerLiveCount = qint16(i - d.PlayerRemovedCount);
}

std::vector<int> Hand()
{
    const auto& d = game::Deal;
    return std::vector<int>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
}

struct SortCase {
    const char* name;
    bool bySuit, highLow, locked;
    std::vector<int> expected;
};

class Sorting : public GameTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(Sorting, OrdersAndClosesUpTheHand)
{
    const SortCase c = GetParam();
    auto& d = game::Deal;
    d.SortBySuitNow = c.bySuit ? -1 : 0;
    d.SortLocked = c.locked ? -1 : 0;
    prefs::Prefs.SortHighLow = c.highLow ? -1 : 0;
    // ace of hearts, two of clubs, empty, two of hearts (face up), ace of clubs, two of diamonds
    SetHand({400, 20, 999, 412, 10, 150});
    game::SortPlayer(1);
    EXPECT_EQ(Hand(), c.expected);
    EXPECT_EQ(d.PlayerRemovedCount, 0);
    EXPECT_EQ(d.PlayerLiveCount, 5);
}

INSTANTIATE_TEST_SUITE_P(Orders, Sorting, ::testing::Values(
    SortCase{"SuitLowHigh", true, false, false, {20, 10, 150, 412, 400}},
    SortCase{"SuitHighLow", true, true, false, {400, 412, 150, 10, 20}},
    SortCase{"ValueLowHigh", false, false, false, {20, 150, 412, 10, 400}},
    SortCase{"ValueHighLow", false, true, false, {400, 10, 412, 150, 20}},
    SortCase{"Locked", true, false, true, {400, 20, 412, 10, 150}},
    SortCase{"LockedHighLowKeepsOrder", true, true, true, {400, 20, 412, 10, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTest, HighlightsAndTheNewCardStayWithTheirCards)
{
    auto& d = game::Deal;
    SetHand({400, 20, 412, 10});
    d.PlayerHilites[1] = -1;  // the ace of hearts
    d.NewCardSlot = 3;        // the two of hearts, taken face up
    d.PressedHandPosition = 2;
    game::SortPlayer(1);
    EXPECT_EQ(Hand(), (std::vector<int>{20, 10, 412, 400}));
    EXPECT_EQ(d.PlayerHilites[4], -1);
    EXPECT_EQ(d.PlayerHilites[1], 0);
    EXPECT_EQ(d.NewCardSlot, 3);
    EXPECT_EQ(d.MeldSelectCount, 1);
    EXPECT_EQ(d.PressedHandPosition, 0);
    d.PressedHandPosition = 2;
    game::SortPlayer(4);
    EXPECT_EQ(d.PressedHandPosition, 2); // only mode 1 clears it
}

TEST_F(GameTest, BoxKeepsItsOrderAfterAGapAndGoesWhenEmpty)
{
    auto& d = game::Deal;
    d.CardSlices = 4;
    // main part: king of spades, two of clubs, then a gap, then the box
    SetHand({390, 20, 999, 999, 999, 999, 520, 30});
    d.SplitIndex[0] = 3;
    game::SortPlayer(1);
    EXPECT_EQ(Hand(), (std::vector<int>{20, 390, 999, 999, 999, 999, 520, 30}));
    EXPECT_EQ(d.SplitIndex[0], 3);
    EXPECT_EQ(d.PlayerRemovedCount, 4);
    EXPECT_EQ(d.PlayerLiveCount, 4);

    d.PlayerHand[7] = d.PlayerHand[8] = 999; // both box cards played
    game::SortPlayer(1);
    EXPECT_EQ(Hand(), (std::vector<int>{20, 390}));
    EXPECT_EQ(d.SplitIndex[0], game::kNoSplit);
}

TEST_F(GameTest, FaceDownComputerHandIsOnlyClosedUp)
{
    auto& d = game::Deal;
    const qint16 hand[] = {0, 400, 999, 20, 150};
    std::copy(std::begin(hand), std::end(hand), d.OpponentHand);
    d.HandCount[0] = 4;
    d.OpponentRemovedCount = 1;
    d.OpponentHandFaceUp = 0;
    prefs::Prefs.SortHighLow = -1;
    game::SortOpponent();
    EXPECT_EQ(std::vector<int>(d.OpponentHand + 1, d.OpponentHand + 4), (std::vector<int>{400, 20, 150}));
    EXPECT_EQ(d.OpponentLiveCount, 3);
    d.OpponentHandFaceUp = -1;
    game::SortOpponent();
    EXPECT_EQ(std::vector<int>(d.OpponentHand + 1, d.OpponentHand + 4), (std::vector<int>{400, 150, 20}));
}

} // namespace
