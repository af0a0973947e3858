// Honours under the full and partial honours rules.
#include "audio/state.h"
#include "game/flow.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "strategy/honours.h"
#include "tests/strategy/boxes.h"
#include "tests/support/speechlines.h"

#include <QLoggingCategory>

using namespace stest;

namespace {

// Plays cards onto a table built by hand and checks what the honours scorer makes of them: honour
// counts, round points, message boxes and the spoken line. The case tests and the undo tests run
// from rows of data, while the later tests set up single positions. In all of them a card is
// recorded with Played, the live counts and play status are set by hand, and then CheckHonors or
// RecountHonors runs on that state. The tests share the global Deal and Prefs, so the table is
// cleared before a position is built and the rule under test is switched on explicitly.
struct Step {
    int side;        // who plays
    const char* card;
    bool lastCard;   // the side's hand is empty after it
};

struct HonoursCase {
    const char* name;
    int trumps;
    bool full, partial;
    std::vector<Step> steps;
    int personPoints, computerPoints;
    int boxes;       // message boxes shown
    const char* lastBoxText;
    // Left empty where no line is expected, which matches the empty string that joining no lines
    // gives.
    const char* said = ""; // what the scorer says, as "<speaker>:<line>" (1 the computer, 0 the person)
};

class HonoursTest : public StrategyTest, public ::testing::WithParamInterface<HonoursCase> {};

TEST_P(HonoursTest, ScoresAsTheRulesSay)
{
    const HonoursCase& c = GetParam();
    ClearTable(c.trumps, 2);
    auto& D = game::Deal;
    // These switches are numbers, with -1 for on and 0 for off.
    prefs::Prefs.FullHonors = c.full ? -1 : 0;
    prefs::Prefs.PartialHonors = c.partial ? -1 : 0;
    // Both sides start from a full hand of thirteen, so a side that has played four cards stands
    // at 9 and is not yet empty.
    D.PlayerLiveCount = D.OpponentLiveCount = 13;
    // Speech on, through an engine with no voice set up: each line is handed over, none spoken.
    auto& speech = audio::Audio.SpeechCurrent;
    speech.Engine = audio::kVoiceControl;
    speech.Mode = 1;
    shell::App.SoundAvailable = -1;
    testsupport::SpeechLines lines;
    const auto boxes = AnsweringBoxes(1, [&] {
        for (const Step& s : c.steps) {
            Played(s.side, C(s.card));
            // A reference, so the assignment below changes the count in the deal itself. A step
            // marked lastCard drops it straight to 0, which lets a row reach an empty hand after
            // four or five cards instead of thirteen.
            qint16& live = s.side == game::kComputer ? D.OpponentLiveCount : D.PlayerLiveCount;
            live = s.lastCard ? 0 : qint16(live - 1);
            // The status tells who has just played, 5 for the computer and 3 for the person, and
            // has to be set before the check.
            D.PlayStatus = s.side == game::kComputer ? 5 : 3;
            strategy::CheckHonors();
        }
    });
    // Lines are joined with a bar, so a second, unexpected line makes the comparison fail as well.
    EXPECT_EQ(lines.Said().join('|').toStdString(), c.said);
    EXPECT_EQ(D.PlayerRoundPoints, c.personPoints);
    EXPECT_EQ(D.OpponentRoundPoints, c.computerPoints);
    // Must stop the test on a wrong count, since back() below needs at least one box.
    ASSERT_EQ(int(boxes.size()), c.boxes);
    if (c.boxes > 0) {
        EXPECT_EQ(boxes.back().caption, "Corvane Duel - Honors");
        EXPECT_EQ(boxes.back().text, c.lastBoxText);
    }
}

constexpr int P = game::kPerson;
constexpr int O = game::kComputer;

// Trumps are numbered 1 clubs, 3 spades, 4 hearts and 0 none. Full honours give 4 points as soon
// as one side has played the ace, king, queen and jack of trumps. Partial honours give 2 for
// exactly three of them, and wait for the side's hand to empty, so the scoring card may be a plain
// one: in the spades row the computer plays ace, king and jack, and its 9D brings the 2 points.
INSTANTIATE_TEST_SUITE_P(
    Cases, HonoursTest,
    ::testing::Values(
        HonoursCase{"both_off", 4, false, false, {{P, "AH", false}}, 0, 0, 0, ""},
        HonoursCase{"full_for_the_fourth", 4, true, false,
                    {{P, "JH", false}, {O, "2C", false}, {P, "QH", false}, {P, "KH", false}, {O, "3C", false}, {P, "AH", false}},
                    4, 0, 1, "You have scored full honors.", "0:You score full honors"},
        HonoursCase{"full_not_for_three", 4, true, false,
                    {{P, "JH", false}, {P, "QH", false}, {P, "KH", false}, {O, "2C", false}}, 0, 0, 0, ""},
        HonoursCase{"the_ten_is_no_honour", 4, true, false,
                    {{P, "10H", false}, {P, "JH", false}, {P, "QH", false}, {P, "KH", false}}, 0, 0, 0, ""},
        HonoursCase{"full_split_scores_nothing", 4, true, false,
                    {{O, "JH", false}, {O, "QH", false}, {O, "KH", false}, {P, "AH", false}}, 0, 0, 0, ""},
        HonoursCase{"partial_needs_exactly_three", 4, false, true,
                    {{P, "JH", false}, {P, "QH", false}, {P, "KH", false}, {P, "AH", true}}, 0, 0, 0, ""},
        HonoursCase{"partial_when_the_hand_is_empty", 4, true, true,
                    {{P, "JH", false}, {P, "QH", false}, {P, "KH", false}, {O, "AH", false}, {P, "2C", true}},
                    2, 0, 1, "You have scored partial honors.", "0:You score partial honors"},
        HonoursCase{"computer_partial_with_a_plain_last_card", 3, false, true,
                    {{O, "AS", false}, {O, "KS", false}, {O, "JS", false}, {P, "QS", false}, {O, "9D", true}},
                    0, 2, 1, "The opponent has scored partial honors.", "1:I score partial honors"},
        HonoursCase{"computer_full", 1, true, true,
                    {{O, "AC", false}, {O, "KC", false}, {O, "JC", false}, {O, "QC", false}}, 0, 4, 1,
                    "The opponent has scored full honors.", "1:I score full honors"},
        HonoursCase{"no_trumps_no_honours", 0, true, true,
                    {{P, "JH", false}, {P, "QH", false}, {P, "KH", false}, {P, "AH", true}}, 0, 0, 0, ""}),
    [](const ::testing::TestParamInfo<HonoursCase>& info) { return std::string(info.param.name); });

TEST_F(StrategyTest, FullHonoursScoreOnceAndAutomaticPlayShowsNoBox)
{
    ClearTable(4, 2);
    auto& D = game::Deal;
    prefs::Prefs.FullHonors = -1;
    strategy::Auto.AutoPlayActive = -1;
    D.PlayerLiveCount = 13;
    const auto boxes = AnsweringBoxes(1, [&] {
        // The fourth card scores. The 2H after it runs the check once more, and a second scoring
        // would show as 8 points instead of 4.
        for (const char* card : {"JH", "QH", "KH", "AH", "2H"}) {
            Played(P, C(card));
            --D.PlayerLiveCount;
            D.PlayStatus = 3;
            strategy::CheckHonors();
        }
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(D.PlayerRoundPoints, 4);
    // Scoring sets the count back from four to 0, so a later check finds nothing left to score.
    EXPECT_EQ(D.PlayerHonorsCount, 0);
}

// The person answers the computer's lead in the first half, the answer is undone and played
// again: the counts after the undo are those before the answer, so nothing counts twice and
// honours already scored are not scored again.
struct UndoCase {
    const char* name;
    std::vector<Step> before;   // played earlier in the deal, the computer's lead last
    const char* answer;
    int personAfterUndo, computerAfterUndo;
    // The first is a count of honours, the second is round points.
    int personAfterReplay, computerPointsAfterReplay;
};

class HonoursUndoTest : public FlowTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(HonoursUndoTest, AnUndoneHonourCountsOnce)
{
    const UndoCase& c = GetParam();
    ClearTable(4, 1);
    auto& D = game::Deal;
    prefs::Prefs.FullHonors = -1;
    // The answer is listed first because the replay step below empties slot 1.
    SetHand(P, {C(c.answer), C("4C"), C("5C")});
    SetHand(O, {C("6D"), C("7D")});
    const auto play = [&](int side, const char* card) {
        Played(side, C(card));
        D.PlayStatus = side == O ? 5 : 3;
        strategy::CheckHonors();
    };
    // Sets fixed values rather than counting down, so it can run unchanged both before and after
    // the undo.
    const auto answer = [&] {
        D.PlayerHand[1] = game::kEmptySlot;
        D.PlayerRemovedCount = 1;
        D.PlayerLiveCount = 2;
        play(P, c.answer);
    };
    // The boxes are not checked here, but the third row raises one for the computer's full honours
    // while its earlier cards are played.
    AnsweringBoxes(1, [&] {
        for (const Step& s : c.before)
            play(s.side, s.card);
        D.TrickLeader = O;
        // The backup comes after the computer's lead and before the answer, so the undo takes back
        // the answer alone.
        game::BackupGameStatus(P, 1);
        answer();
        game::UndoPlayer();
    });
    // In the second row the person's count goes from 1 to 2 with the jack, back to 1 on the undo,
    // and to 2 again on the replay. A count that survived the undo would end at 3.
    EXPECT_EQ(D.PlayerHonorsCount, c.personAfterUndo);
    EXPECT_EQ(D.OpponentHonorsCount, c.computerAfterUndo);
    AnsweringBoxes(1, answer);
    EXPECT_EQ(D.PlayerHonorsCount, c.personAfterReplay);
    EXPECT_EQ(D.OpponentRoundPoints, c.computerPointsAfterReplay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HonoursUndoTest,
    ::testing::Values(
        UndoCase{"an_honour_taken_back", {{O, "9H", false}}, "JH", 0, 0, 1, 0},
        UndoCase{"earlier_honours_stay_counted", {{P, "QH", false}, {O, "KH", false}, {O, "2C", false}}, "JH",
                 1, 1, 2, 0},
        UndoCase{"full_honours_scored_before", {{O, "JH", false}, {O, "QH", false}, {O, "KH", false}, {O, "AH", false},
                                                {O, "2C", false}}, "3C", 0, 0, 0, 4}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// Partial honours are scored when a side's hand is empty: a recount then leaves that side at 0,
// while a side still holding cards keeps its three; so for either side.
TEST_F(StrategyTest, ARecountClearsTheSideThatScoredPartialHonours)
{
    for (const int side : {P, O}) {
        SCOPED_TRACE(side == P ? "the person scored" : "the computer scored");
        const int other = side == P ? O : P;
        ClearTable(4, 2);
        auto& D = game::Deal;
        qint16& scorerCount = side == P ? D.PlayerHonorsCount : D.OpponentHonorsCount;
        qint16& otherCount = side == P ? D.OpponentHonorsCount : D.PlayerHonorsCount;
        qint16& scorerLive = side == P ? D.PlayerLiveCount : D.OpponentLiveCount;
        qint16& otherLive = side == P ? D.OpponentLiveCount : D.PlayerLiveCount;
        // Set again on each pass, because the end of the loop switches it off.
        prefs::Prefs.PartialHonors = -1;
        for (const char* card : {"JH", "QH", "KH"}) {
            Played(side, C(card));
            // The 2C is a filler that is no honour, so repeating it does not affect the counts.
            Played(other, C("2C"));
        }
        Played(other, C("AH"));
        scorerLive = 0;
        otherLive = 1;
        strategy::RecountHonors();
        EXPECT_EQ(scorerCount, 0);
        EXPECT_EQ(otherCount, 1);
        // With one card in hand again the same played cards give three, so the recount works from
        // the cards played and not from the previous count.
        scorerLive = 1;
        strategy::RecountHonors();
        EXPECT_EQ(scorerCount, 3);
        prefs::Prefs.PartialHonors = 0; // with both rules off nothing is counted
        strategy::RecountHonors();
        EXPECT_EQ(D.PlayerHonorsCount + D.OpponentHonorsCount, 0);
    }
}

// A recount (an undo) keeps the three honours of a side still holding cards: the computer's
// partial honours are scored once its hand is empty, and shown to the person.
TEST_F(StrategyTest, ARecountKeepsTheComputersThreeHonoursUntilItsHandIsEmpty)
{
    ClearTable(4, 2);
    auto& D = game::Deal;
    prefs::Prefs.PartialHonors = -1;
    for (const char* card : {"JH", "QH", "KH"}) {
        Played(O, C(card));
        Played(P, C("2C"));
    }
    Played(P, C("AH"));
    // An empty hand clears a count of three, not a count of one: the person's single ace is still
    // counted below.
    D.PlayerLiveCount = 0;
    D.OpponentLiveCount = 2;
    strategy::RecountHonors();
    EXPECT_EQ(D.OpponentHonorsCount, 3);
    EXPECT_EQ(D.PlayerHonorsCount, 1);

    // The 9D adds no honour, so the 2 points rest on the three that the recount kept.
    const auto boxes = AnsweringBoxes(1, [&] {
        Played(O, C("9D"));
        D.OpponentLiveCount = 0;
        D.PlayStatus = 5;
        strategy::CheckHonors();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Corvane Duel - Honors");
    EXPECT_EQ(boxes[0].text, "The opponent has scored partial honors.");
    EXPECT_EQ(D.OpponentRoundPoints, 2);
    EXPECT_EQ(D.PlayerRoundPoints, 0);
}

} // namespace
