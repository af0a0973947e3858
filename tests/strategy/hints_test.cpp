// Hints, the hand analysis and the held move, with the table's mouse operations recorded.
#include "game/cards.h"
#include "prefs/state.h"
#include "strategy/choice.h"
#include "strategy/hints.h"
#include "strategy/mousehooks.h"
#include "tests/strategy/position.h"

using namespace stest;
using strategy::Auto;

namespace {

// Records the made-up presses instead of carrying them out.
class HintTest : public StrategyTest {
protected:
    void SetUp() override
    {
        StrategyTest::SetUp();
        auto& ops = strategy::TableMouse();
        ops.MouseOnPlayer = [this](int action, double, double) {
            presses.push_back("player " + std::to_string(action) + " slot "
                              + std::to_string(game::Deal.PressedHandPosition));
        };
        ops.MouseOnDeck = [this](int, double, double) { presses.push_back("deck"); };
        ops.DeckMouseDown = [this](int, int, double x, double) { presses.push_back("down " + std::to_string(int(x))); };
        ops.DeckMouseUp = [this](int, int, double x, double) { presses.push_back("up " + std::to_string(int(x))); };
    }
    void TearDown() override
    {
        strategy::TableMouse() = {};
        StrategyTest::TearDown();
    }
    std::vector<std::string> presses;
};

struct HintCase {
    const char* name;
    int phase;
    const char* personCard;   // the person's only card
    const char* led;          // nullptr: the person leads
    const char* text;
};

class HintTextTest : public HintTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTextTest, ProposesTheCardWithItsPrefix)
{
    const HintCase& c = GetParam();
    ClearTable(4, c.phase);
    SetHand(game::kPerson, {C(c.personCard)});
    SetHand(game::kComputer, {C("3D"), C("4D")});
    if (c.phase == 1)
        SetStockCard(C("7S"));
    if (c.led)
        Played(game::kComputer, C(c.led));
    game::Deal.PlayStatus = 3;
    const auto boxes = AnsweringBoxes(2, [] { strategy::DoHint(1); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Corvane Duel Hint");
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
    EXPECT_TRUE(presses.empty()) << "No Thanks makes no move";
    EXPECT_EQ(game::Deal.ActiveSkill, 5);
    EXPECT_EQ(game::Deal.WhoseTurn, game::kPerson);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HintTextTest,
    ::testing::Values(
        HintCase{"ace_of_trumps_lead", 2, "AH", nullptr, "You could play (ensuring trick): \n   Ace of Hearts"},
        HintCase{"ace_of_trumps_reply", 2, "AH", "9C", "You could play (taking trick): \n   Ace of Hearts"},
        HintCase{"plain_lead", 2, "QC", nullptr, "You could play: \n   Queen of Clubs"},
        HintCase{"reply_under", 2, "2C", "9C", "You could play: \n   Two of Clubs"},
        HintCase{"first_half_ends_with_the_card", 1, "KC", "9C", "You could play (taking trick): \n   King of Clubs"}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

TEST_F(HintTest, DoItAfterTheComputerWonTakesTheUnseenStockCard)
{
    ClearTable(4, 1);
    SetHand(game::kPerson, {C("2C"), C("5D")});
    SetStockCard(C("7S"), 28);
    auto& D = game::Deal;
    D.PlayStatus = 2;
    D.LastTrickWinner = game::kComputer;
    auto boxes = AnsweringBoxes(2, [] { strategy::DoHint(1); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Opponent won trick.  Take a card.");
    EXPECT_TRUE(presses.empty());

    boxes = AnsweringBoxes(1, [] { strategy::DoHint(1); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(presses, (std::vector<std::string>{"down 2", "up 2"}));

    // After the person won, the box is empty and the narrator says why.
    presses.clear();
    D.LastTrickWinner = game::kPerson;
    boxes = AnsweringBoxes(1, [] { strategy::DoHint(1); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "");
    EXPECT_EQ(presses, (std::vector<std::string>{"down 2", "up 2"}));
}

TEST_F(HintTest, HandAnalysisShowsItsBoxAndMakesNoMove)
{
    ClearTable(4, 2);
    SetHand(game::kPerson, {C("2C"), C("5D")});
    SetHand(game::kComputer, {C("3D"), C("4D")});
    game::Deal.PlayStatus = 3;
    const auto boxes = AnsweringBoxes(1, [] { strategy::ClickmenuAnalyzePlayer(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Player Hand Analysis");
    EXPECT_EQ(boxes[0].text, "Cards in Hand: ");
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(Auto.HandAnalysisActive, 0);
}

TEST_F(HintTest, AutomaticPlayMovesAtOnceAtTheAutomaticPlayersSkill)
{
    ClearTable(4, 2);
    SetHand(game::kPerson, {C("2C"), C("KC")});
    SetHand(game::kComputer, {C("3D"), C("QC")});
    Played(game::kComputer, C("9C"));
    auto& D = game::Deal;
    D.PlayStatus = 3;
    Auto.AutoPlayActive = -1;
    Auto.AutoPlayMode = -1;
    Auto.AutoPlayRequested = -1;
    prefs::Prefs.OpponentSkill[1] = 3;
    const auto boxes = AnsweringBoxes(1, [] { strategy::DoHint(1); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(D.ActiveSkill, 3);
    EXPECT_EQ(presses, (std::vector<std::string>{"player 3 slot 2"}));

    // Having to take a stock card, automatic play takes it.
    presses.clear();
    ClearTable(4, 1);
    Auto.AutoPlayActive = -1;
    Auto.AutoPlayMode = -1;
    Auto.AutoPlayRequested = -1;
    SetHand(game::kPerson, {C("2C")});
    SetStockCard(C("7S"), 28);
    D.PlayStatus = 2;
    D.OpponentScenarioIndex = 1;
    strategy::DoHint(1);
    EXPECT_EQ(presses, (std::vector<std::string>{"down 5", "deck"}));
}

TEST_F(HintTest, AStoppedAutoStepOrAnEmptySequenceMakesNoMove)
{
    ClearTable(4, 2);
    SetHand(game::kPerson, {C("2C")});
    auto& held = Auto.HeldPlayerScenarios[1];
    held = {};
    held.Kind = 2;
    held.Cards[1] = C("2C");
    strategy::DoPlayerScenario();
    EXPECT_TRUE(presses.empty());

    held.Count = 1;
    Auto.AutoPlayActive = -1;
    Auto.AutoPlayMode = 0;
    Auto.AutoPlayRequested = 0;
    strategy::DoPlayerScenario();
    EXPECT_TRUE(presses.empty());

    Auto.AutoPlayActive = 0;
    strategy::DoPlayerScenario();
    EXPECT_EQ(presses, (std::vector<std::string>{"player 3 slot 1"}));
}

TEST_F(StrategyTest, HandLookupsFindTheCard)
{
    auto& D = game::Deal;
    SetHand(game::kPerson, {C("2D"), 999, 12, C("KH")});
    EXPECT_EQ(strategy::GetPlayerSeq(12), 3);
    EXPECT_EQ(strategy::GetPlayerSeq(10), 3);
    EXPECT_EQ(strategy::PlayerSequence(12), 3);
    EXPECT_EQ(strategy::PlayerSequence(10), 999);
    D.PlayerHandLeft = 100;
    D.PlayerHandWidth[1] = 20;
    EXPECT_EQ(strategy::GetPlayerX(12), 140);
    EXPECT_EQ(strategy::GetPlayerX(C("5S")), 0);
    EXPECT_EQ(strategy::GetPlayerSeq(C("5S")), 0);
}

} // namespace
