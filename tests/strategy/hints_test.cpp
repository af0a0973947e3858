// Hints, the hand analysis and the held move, judged by the moves they make on the table.
#include "audio/state.h"
#include "game/cards.h"
#include "prefs/state.h"
#include "strategy/choice.h"
#include "strategy/hints.h"
#include "shell/state.h"
#include "tests/strategy/boxes.h"
#include "tests/support/speechlines.h"

using namespace stest;
using strategy::Auto;

namespace {

// The made-up presses are carried out by the table's own mouse operations; a test sees them in
// the cards the person played and took.
class HintTest : public FlowTest {
protected:
    // The cards the person has played since the deal was set up, as card codes.
    std::vector<qint16> PersonPlays() const
    {
        std::vector<qint16> out;
        const auto& D = game::Deal;
        for (int i = 1; i <= D.PlayedCount; ++i)
            if (D.PlayedCards[i] % 10 == 2)
                out.push_back(qint16(D.PlayedCards[i] / 10 * 10));
        return out;
    }
    // The person holds the card.
    bool PersonHolds(qint16 card) const
    {
        const auto& D = game::Deal;
        for (int i = 1; i <= D.HandCount[1]; ++i)
            if (D.PlayerHand[i] / 10 == card / 10)
                return true;
        return false;
    }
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
    EXPECT_TRUE(PersonPlays().empty()) << "No Thanks makes no move";
    EXPECT_TRUE(PersonHolds(C(c.personCard)));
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
    auto& D = game::Deal;
    const auto setUp = [&](qint16 lastWinner) {
        ClearTable(4, 1);
        SetHand(game::kPerson, {C("2C"), C("5D")});
        SetHand(game::kComputer, {C("3D"), C("4D")});
        SetStockCard(C("7S"), 28);
        D.PlayStatus = 2;
        D.DealPending = 0;
        D.LastTrickWinner = lastWinner;
    };
    setUp(game::kComputer);
    auto boxes = AnsweringBoxes(2, [] { strategy::DoHint(1); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Opponent won trick.  Take a card.");
    EXPECT_FALSE(PersonHolds(C("7S"))) << "No Thanks takes nothing";
    EXPECT_EQ(D.StockPosition, 28);

    boxes = AnsweringBoxes(1, [] { strategy::DoHint(1); });
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Opponent won trick.  Take a card.");
    EXPECT_TRUE(PersonHolds(C("7S")));
    EXPECT_TRUE(PersonPlays().empty());

    // After the person won, the box is empty and the narrator says why; Do It takes the card.
    setUp(game::kPerson);
    boxes = AnsweringBoxes(1, [] { strategy::DoHint(1); });
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "");
    EXPECT_TRUE(PersonHolds(C("7S")));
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
    EXPECT_TRUE(PersonPlays().empty());
    EXPECT_TRUE(PersonHolds(C("2C")) && PersonHolds(C("5D")));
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
    EXPECT_EQ(D.ActiveSkill, 2) << "set before the move";
    const auto boxes = AnsweringBoxes(1, [] { strategy::DoHint(1); });
    EXPECT_TRUE(boxes.empty());
    // The automatic player's skill chose the King: it takes the trick.
    ASSERT_FALSE(PersonPlays().empty());
    EXPECT_EQ(PersonPlays().front(), C("KC"));
    EXPECT_TRUE(PersonHolds(C("2C")));

    // Having to take a stock card, automatic play takes it.
    ClearTable(4, 1);
    Auto.AutoPlayActive = -1;
    Auto.AutoPlayMode = -1;
    Auto.AutoPlayRequested = -1;
    SetHand(game::kPerson, {C("2C")});
    SetStockCard(C("7S"), 28);
    D.PlayStatus = 2;
    D.DealPending = 0;
    D.OpponentScenarioIndex = 1;
    AnsweringBoxes(1, [] { strategy::DoHint(1); });
    EXPECT_TRUE(PersonHolds(C("7S")));
}

TEST_F(HintTest, AnEmptySequenceMakesNoMove)
{
    ClearTable(4, 2);
    SetHand(game::kPerson, {C("2C")});
    auto& held = Auto.HeldPlayerScenarios[1];
    held = {};
    held.Kind = 2;
    held.Cards[1] = C("2C");
    game::Deal.PlayStatus = 3;
    AnsweringBoxes(1, [] { strategy::DoPlayerScenario(); });
    EXPECT_TRUE(PersonPlays().empty());
}

// The held move is made unless AutoPlay or the tutorial has been asked to stop; AutoStep pauses
// first and then makes it.
TEST_F(HintTest, AStopOfAutoPlayOrTheTutorialCancelsTheHeldMove)
{
    struct Row { const char* what; qint16 active, mode, tutorial, requested; bool moves; };
    const Row rows[] = {
        {"no automatic play", 0, 0, 0, 0, true},
        {"AutoPlay running", -1, -1, 0, -1, true},
        {"AutoPlay stopped", -1, -1, 0, 0, false},
        {"tutorial stopped", -1, 0, -1, 0, false},
        {"AutoStep", -1, 0, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ClearTable(4, 2);
        SetHand(game::kPerson, {C("2C")});
        auto& held = Auto.HeldPlayerScenarios[1];
        held = {};
        held.Kind = 2;
        held.Count = 1;
        held.Cards[1] = C("2C");
        game::Deal.PlayStatus = 3;
        Auto.AutoPlayActive = r.active;
        Auto.AutoPlayMode = r.mode;
        Auto.TutorialActive = r.tutorial;
        Auto.AutoPlayRequested = r.requested;
        AnsweringBoxes(1, [] { strategy::DoPlayerScenario(); });
        EXPECT_EQ(PersonPlays(), r.moves ? std::vector<qint16>{C("2C")} : std::vector<qint16>{});
    }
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

// Each box the hint commands open speaks its own line in the host's voice as it opens: the hand
// analysis names itself, a hint that can only take a stock card says so, and a hint that proposes
// a card says the remark kept for hints.
TEST_F(HintTest, EachHintBoxSpeaksItsOwnLineInTheHostsVoice)
{
    struct Row {
        const char* what;
        int phase, playStatus;
        qint16 lastWinner;
        int mode;
        const char* said;
    };
    const Row rows[] = {
        {"a card proposed", 2, 3, game::kPerson, 1, "0:Hint "},
        {"a card proposed in the first half", 1, 3, game::kComputer, 1, "0:Hint "},
        {"a take after the computer's trick", 1, 2, game::kComputer, 1, "0:You can only take a card"},
        {"a take after the person's trick", 1, 2, game::kPerson, 1, "0:You can only take a card"},
        {"the hand analysis", 2, 3, game::kPerson, 4, "0:Hand analysis"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ClearTable(4, r.phase);
        SetHand(game::kPerson, {C("2C"), C("5D")});
        SetHand(game::kComputer, {C("3D"), C("4D")});
        if (r.phase == 1)
            SetStockCard(C("7S"), 28);
        auto& D = game::Deal;
        D.PlayStatus = qint16(r.playStatus);
        D.DealPending = 0;
        D.LastTrickWinner = r.lastWinner;
        auto& c = audio::Audio.SpeechCurrent;
        c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
        c.Mode = 1;                      // the terse wordings
        shell::App.SoundAvailable = -1;
        QStringList said;
        {
            testsupport::SpeechLines lines;
            const int mode = r.mode;
            AnsweringBoxes(2, [mode] {
                if (mode == 4)
                    strategy::ClickmenuAnalyzePlayer();
                else
                    strategy::DoHint(mode);
            });
            said = lines.Said();
        }
        EXPECT_EQ(said.join('|').toStdString(), r.said);
    }
}

} // namespace
