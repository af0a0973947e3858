// The tutorial's notes and explanations: the texts of scripted tracks by table, the order in
// which the notes are given out, a seeded deal explained by the real flow, and the panel's
// buttons pressed as a person presses them.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/table.h"
#include "tests/support/tutorial.h"

#include "cards/state.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "prefs/cardswitch.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/autoplay.h"
#include "strategy/hints.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "table/areas.h"
#include "table/state.h"
#include "table/windowsize.h"
#include "window/mainform.h"
#include "window/state.h"
#include "window/tutorialpanel.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

using testsupport::ProgramTest;

// Card codes: 10 x (13 x (suit - 1) + value) + marker (1 played by the computer, 2 by the person).
constexpr qint16 Card(int suit, int value, int marker = 0)
{
    return qint16(10 * (13 * (suit - 1) + (value == 14 ? 1 : value)) + marker);
}
constexpr int kClubs = 1, kDiamonds = 2, kSpades = 3, kHearts = 4;

const char* const kRule[] = {"",
                             "Non-dealer always leads to the first trick.",
                             "The trick winner will take the visible stock card.",
                             "The first upturned card on the stock denotes the trump suit.",
                             "Players must follow suit if they are able to.",
                             "Both players have seen the upturned stock card.",
                             "The other player does not see the second card taken.",
                             "If you cannot follow suit, you may trump or discard.",
                             "In phase two there are no more stock cards to take.",
                             "Each trick won in phase two scores one point.",
                             "Trick points are added to the scores at the end of the round.",
                             "If both players reach the goal, the goal is extended by 10 points.",
                             "The goal to win the game is 50 points."};

class TutorialTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        testsupport::TutorialUnderWay();
    }
};

// One event of a scripted track.
struct Event {
    qint16 side;
    qint16 what;         // event code, or 1 for the side's move record 1
    qint16 kind = 0;     // the move record's kind (1 stock card, 2 card played)
    qint16 card = 0;     // the move record's card, or the trick's winning card
    qint16 loser = 0;    // the trick's losing card
    qint16 leader = 0;   // the trick's leader
};

struct TrackCase {
    const char* name;
    std::vector<Event> events;
    int phase;
    QString text;        // the box's whole text
};

void PrintTo(const TrackCase& c, std::ostream* os)
{
    *os << c.name;
}

void Record(const Event& e)
{
    auto& a = strategy::Auto;
    if (e.what < 100) {
        game::ScenarioRecord& r = e.side == game::kComputer ? game::Deal.OpponentScenarios[1] : a.PlayerScenarios[1];
        r.Kind = e.kind;
        r.Count = 1;
        r.Cards[1] = e.card;
    }
    strategy::AddScenarioTrack(e.side, e.what);
    if (e.what == 101) {
        // As the end of a trick stores them.
        game::ScenarioRecord& entry = a.ScenarioTrack[a.ScenarioTrackCount];
        entry.Cards[1] = e.card;
        entry.Cards[2] = e.loser;
        entry.Spare = e.leader;
    }
}

QString Notes(std::initializer_list<int> notes)
{
    QStringList lines;
    for (int n : notes)
        lines << kRule[n];
    return "\n\nRule Notes:\n" + lines.join("\n");
}

// What the boxes showed while a body ran: captions, whole texts and the first three buttons.
struct SeenTutorialBoxes {
    QStringList captions;
    QStringList texts;
    QStringList buttons;
    QStringList defaults; // the button Enter presses, "" for none
};

// Runs `body`, answering each box with the button (0 to 3) that `pick` chooses for it.
SeenTutorialBoxes AnswerBoxes(const std::function<int(const shell::Dialog&)>& pick, const std::function<void()>& body)
{
    SeenTutorialBoxes seen;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            seen.captions << box->windowTitle();
            seen.texts << testsupport::BoxText(box);
            seen.buttons << box->Command1[0]->text() + "|" + box->Command1[1]->text() + "|" + box->Command1[2]->text();
            QString preset;
            for (QPushButton* b : box->Command1)
                if (b->isVisible() && b->isDefault())
                    preset = b->text();
            seen.defaults << preset;
            box->Command1[pick(*box)]->click();
            return true;
        },
        body);
    return seen;
}

// "Next >>" in the tutorial's boxes; "Stop" is 1.
int PressNext(const shell::Dialog&)
{
    return 2;
}

class TrackTexts : public TutorialTest, public ::testing::WithParamInterface<TrackCase> {};

// Without the panel each explanation is a box with "Help", "Stop" and "Next >>".
TEST_P(TrackTexts, ReadAsTheTableSays)
{
    const TrackCase c = GetParam();
    game::Deal.Phase = qint16(c.phase);
    for (const Event& e : c.events)
        Record(e);
    const SeenTutorialBoxes seen = AnswerBoxes(PressNext, [] { strategy::DescribeScenarioTrack(1); });
    ASSERT_EQ(seen.texts.size(), 1);
    EXPECT_EQ(seen.texts[0].toStdString(), c.text.toStdString());
    EXPECT_EQ(seen.captions[0], "Corvane Duel Tutorial");
    EXPECT_EQ(seen.buttons[0], "Help|Stop|Next >>");
    EXPECT_EQ(seen.defaults[0], "Next >>");
    EXPECT_EQ(strategy::Auto.ScenarioTrackCount, 0) << "the track is emptied";
    EXPECT_TRUE(strategy::Auto.PendingRuleNotes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Scripted, TrackTexts, ::testing::Values(
    TrackCase{"ComputerDealt", {{5, 106}, {Card(kSpades, 14), 107}}, 1,
              "The opponent dealt\nSpades are trumps.\nYou lead to the first trick" + Notes({1, 3, 2})},
    TrackCase{"PersonDealtNoTrumps", {{10, 106}, {0, 107}}, 1,
              "You dealt\nThis is a no-trump round.\nThe opponent leads to the first trick" + Notes({1, 3, 2})},
    TrackCase{"TrumpedLead", {{5, 101, 0, Card(kSpades, 2, 1), Card(kHearts, 14, 2), 10}}, 1,
              "The opponent wins the trick by trumping the lead" + Notes({4, 7})},
    TrackCase{"JackOverTen", {{5, 101, 0, Card(kClubs, 11, 1), Card(kClubs, 10, 2), 5}}, 1,
              "The opponent wins the trick (you played lower; Jack beats Ten)" + Notes({4})},
    TrackCase{"LeaderHigherNoTen", {{10, 101, 0, Card(kDiamonds, 13, 2), Card(kDiamonds, 3, 1), 10}}, 1,
              "You win the trick (the opponent played lower)" + Notes({4})},
    TrackCase{"FollowerHigher", {{10, 101, 0, Card(kDiamonds, 12, 2), Card(kDiamonds, 9, 1), 5}}, 1,
              "You win the trick (you played higher)" + Notes({4})},
    TrackCase{"Discarded", {{10, 101, 0, Card(kHearts, 4, 2), Card(kClubs, 9, 1), 10}}, 1,
              "You win the trick (the opponent discarded)" + Notes({4, 7})},
    TrackCase{"SecondHalfTrick", {{5, 101, 0, Card(kHearts, 8, 1), Card(kHearts, 6, 2), 5}}, 2,
              "The opponent wins the trick (you played lower)" + Notes({4, 9, 10})},
    TrackCase{"StockCards", {{10, 1, 1, Card(kHearts, 12)}, {5, 110}, {5, 1, 2, Card(kSpades, 14)}}, 1,
              "You took the Queen of Hearts from the stock\nThe opponent took a card from the stock\n"
              "The opponent played the Ace of Spades" + Notes({1, 5, 6})},
    TrackCase{"SecondHalfBegins", {{10, 106}, {5, 109}}, 2,
              "You dealt\n(The completed tricks have been removed.)\nStart of \"Phase 2\"... you lead to the next trick"
                  + Notes({1, 3, 2})},
    TrackCase{"RoundAndGame", {{10, 102}, {10, 104}}, 1, "You won the round\nYou won the game" + Notes({12})},
    TrackCase{"TiedRound", {{0, 103}}, 1, "The round was tied\n\nOperational Notes:\n"
              "The main window represents the table with a centered mat.\nThe stock and the players' cards are shown on "
              "the table.\nThe tricks are played and saved on the mat."},
    TrackCase{"GoalPassedByBoth", {{5, 102}, {0, 105}}, 1,
              "The opponent won the round\n\nBoth players have passed the goal." + Notes({12, 11})}),
    [](const auto& info) { return std::string(info.param.name); });

// A track that was not shown for long (no panel to flush it) keeps its 25 newest events: the
// oldest goes first, and the newest is told last.
TEST_F(TutorialTest, AFullTrackDropsItsOldestEventForTheNewest)
{
    Record({10, 102});                      // the oldest: dropped
    for (int i = 0; i < 24; ++i)
        Record({0, 103});
    Record({5, 102});                       // the newest
    EXPECT_EQ(strategy::Auto.ScenarioTrackCount, 25);
    const SeenTutorialBoxes seen = AnswerBoxes(PressNext, [] { strategy::DescribeScenarioTrack(1); });
    ASSERT_EQ(seen.texts.size(), 1);
    const QStringList lines = seen.texts[0].split('\n');
    ASSERT_GE(lines.size(), 25);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(lines[i].toStdString(), "The round was tied") << "line " << i + 1;
    EXPECT_EQ(lines[24].toStdString(), "The opponent won the round");
}

TEST_F(TutorialTest, WithNoRuleNotePendingTheBoxGivesTheNextOperationNotes)
{
    Record({10, 102});
    strategy::Auto.RuleNoteShown[12] = -1; // given earlier in this tutorial
    const QStringList texts = AnswerBoxes(PressNext, [] { strategy::DescribeScenarioTrack(1); }).texts;
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].toStdString(),
              "You won the round\n\nOperational Notes:\nThe main window represents the table with a centered mat.\n"
              "The stock and the players' cards are shown on the table.\nThe tricks are played and saved on the mat.");
}

// After Shift and "Next >>" the tutorial runs on past explanations that bring no rule note, and
// their operation notes wait; the first explanation with a rule note is shown and ends the run,
// so the one after it is shown too, with the operation notes that waited.
TEST_F(TutorialTest, SkippingAheadPassesOverExplanationsUntilOneBringsARuleNote)
{
    strategy::Auto.TutorialSkipAhead = -1;
    const struct {
        const char* name;
        Event event;
        QStringList shown;
    } steps[] = {
        {"a tied round, no rule note", {0, 103}, {}},
        {"a trick, a rule note", {5, 101, 0, Card(kClubs, 11, 1), Card(kClubs, 10, 2), 5},
         {"The opponent wins the trick (you played lower; Jack beats Ten)" + Notes({4})}},
        {"a tied round after the run", {0, 103},
         {"The round was tied\n\nOperational Notes:\nThe main window represents the table with a centered mat.\n"
          "The stock and the players' cards are shown on the table.\nThe tricks are played and saved on the mat."}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        Record(s.event);
        const SeenTutorialBoxes seen = AnswerBoxes(PressNext, [] { strategy::DescribeScenarioTrack(1); });
        EXPECT_EQ(seen.texts, s.shown) << seen.texts.join("|").toStdString();
        EXPECT_EQ(strategy::Auto.ScenarioTrackCount, 0) << "the track is emptied, shown or not";
    }
}

TEST_F(TutorialTest, StopInTheBoxEndsTheTutorialsAutomaticPlay)
{
    Record({5, 106});
    AnswerBoxes([](const shell::Dialog&) { return 1; }, [] { strategy::DescribeScenarioTrack(1); }); // "Stop"
    EXPECT_EQ(strategy::Auto.AutoPlayRequested, 0);
}

TEST_F(TutorialTest, NothingIsRecordedOrShownOutsideTheTutorial)
{
    strategy::Auto.TutorialActive = 0;
    strategy::AddScenarioTrack(5, 106);
    EXPECT_EQ(strategy::Auto.ScenarioTrackCount, 0);
    strategy::Auto.TutorialActive = -1;
    strategy::AddScenarioTrack(5, 106);
    strategy::Auto.AutoPlayRequested = 0; // stopped: nothing is shown, so no box can wait
    strategy::DescribeScenarioTrack(1);
    EXPECT_EQ(strategy::Auto.ScenarioTrackCount, 1);
}

// The tutorial's first box warns that the person's deal, rule and scoring choices are put aside
// whenever even one of them is set.
TEST_F(TutorialTest, TheStartBoxWarnsOfTheChoicesPutAsideWhenAnyIsSet)
{
    auto& p = prefs::Prefs;
    const QString note = "NOTE: Your Deal/Rule/Scoring preferences will be ";
    for (qint16* choice : {&p.LoserStarts, &p.ScoreByRound, &p.SimpleBoxPlay, &p.BoxDeal, &p.FullHonors,
                           &p.PartialHonors, &p.RotateTrumps, &p.NoTrumpRounds, &p.QuickDisplay, &p.NoAnimation,
                           &p.QuickDeal, &p.NewGameDealCut})
        *choice = 0;
    const struct {
        const char* name;
        qint16 tournament;
        qint16 faceUp;
        qint16 allTricks;
        bool warned;
    } cases[] = {
        {"none set", 0, 0, 0, false},
        {"only the tournament sequence", -1, 0, 0, true},
        {"one variation", 0, -1, 0, true},
        {"two variations", 0, -1, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.TournamentSequenceCode = c.tournament;
        p.ShowOpponentFaceUp = c.faceUp;
        p.AllTricks = c.allTricks;
        const SeenTutorialBoxes seen = AnswerBoxes([](const shell::Dialog&) { return 0; },
                                                   [] { strategy::ShowAutoStepStart(); });
        ASSERT_EQ(seen.texts.size(), 1);
        EXPECT_EQ(seen.captions[0], "Corvane Duel Tutorial");
        EXPECT_TRUE(seen.texts[0].startsWith("Ready to start the tutorial."));
        EXPECT_EQ(seen.defaults[0], "Start");
        EXPECT_EQ(seen.texts[0].contains(note), c.warned) << seen.texts[0].toStdString();
    }
}

// The overview of the game's basics, before the tutorial's first deal: "Next >>" goes on with
// the tutorial, Stop ends it.
TEST_F(TutorialTest, TheOverviewTellsTheBasicsAndItsStopEndsTheTutorial)
{
    const QString overview =
        "Before we start, let's review the basics...\n\n"
        "Corvane Duel is a game of taking tricks, of which each round is\ncomprised of two phases.\n\n"
        "In Phase 1, the following cycle is repeated until the stock is exhausted:\n"
        "  1. The players play one card each as a trick\n"
        "  2. The winner of the trick takes the top card from the stock\n"
        "  3. The loser takes the next card from the stock\n\n"
        "In Phase 2, the remaining cards in hand are played off as tricks.\n\n"
        "Points are accumulated for winning tricks in phase 2.";
    const struct {
        const char* name;
        int button;
        qint16 playGoesOn;
    } rows[] = {{"Next >>", 2, -1}, {"Stop", 1, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        strategy::Auto.AutoPlayRequested = -1;
        const SeenTutorialBoxes seen =
            AnswerBoxes([&](const shell::Dialog&) { return r.button; }, [] { strategy::ShowBriefOverview(); });
        ASSERT_EQ(seen.texts.size(), 1);
        EXPECT_EQ(seen.texts[0].toStdString(), overview.toStdString());
        EXPECT_EQ(seen.captions[0], "Corvane Duel Tutorial");
        EXPECT_EQ(seen.buttons[0], "Help|Stop|Next >>");
        EXPECT_EQ(seen.defaults[0], "Next >>");
        EXPECT_EQ(strategy::Auto.AutoPlayRequested, r.playGoesOn);
    }
}

// AutoStep starts with a box of its own that points to the status bar's controls.
TEST_F(TutorialTest, AutoStepsStartBoxPointsToTheStatusBar)
{
    strategy::Auto.TutorialActive = 0;
    const SeenTutorialBoxes seen =
        AnswerBoxes([](const shell::Dialog&) { return 0; }, [] { strategy::ShowAutoStepStart(); });
    ASSERT_EQ(seen.texts.size(), 1);
    EXPECT_EQ(seen.texts[0], "Ready to start AutoStep.\n\nUse the status-bar buttons for control.");
    EXPECT_EQ(seen.captions[0], "Corvane Duel AutoStep");
    EXPECT_EQ(seen.buttons[0], "OK||");
    EXPECT_EQ(seen.defaults[0], "OK");
}

TEST_F(TutorialTest, OperationNotesComeInTheirOrderWithThePanelsIntroductionAndShiftHint)
{
    auto& a = strategy::Auto;
    a.TutorialUnderbarMode = 1;
    const QString intro = "NOTE: When there are no pending rule notes for the play on the left, this panel will show "
                          "notes (in blue) regarding the Corvane Duel user interface.";
    EXPECT_EQ(strategy::AddOperationNotes(3), intro);
    const QStringList expected = {
        "The main window represents the table with a centered mat.\nThe stock and the players' cards are shown on the "
        "table.\nThe tricks are played and saved on the mat.",
        "The panel on the right of the window is the scoresheet.\nThe top of the scoresheet will show the completed "
        "round totals.\nThe bottom is used to display running trick point totals.",
        "You use the mouse to play each card.\nTo play a card, you click on it with the right mouse button.\nThe stock "
        "cards are moved automatically at the end of each trick.",
        "You may prefer drag-and-drop mouse operation.\nTo drag-and-drop, click down on a card and drag it to the "
        "mat.\nWhen the card is in position, release the mouse.",
        "This tutorial is being played with the standard rules.\nCorvane Duel has a few rule and scoring "
        "variations.\nThese are available via Preferences under the Edit menu.",
        "There are normally buttons in the center status bar.\n(These are currently covered by the \"Tutorial Mode\" "
        "indicator.)\nThe buttons include facilities for hints and hand organization.",
        "This concludes the operational notes.\nContinue the tutorial to follow more of the action.\nStop and restart "
        "if you want to walk through these notes again."};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(strategy::AddOperationNotes(3).toStdString(), expected[i].toStdString()) << "call " << i + 2;
    EXPECT_EQ(strategy::AddOperationNotes(3).toStdString(),
              "As an alternative to pressing \"Next >>\" at each step, you may press Shift and \"Next >>\" to advance "
              "more rapidly.  The action will pause at the next unseen Rule Note, or at the end of the round.");
    EXPECT_EQ(strategy::AddOperationNotes(3), "");
    EXPECT_EQ(strategy::AddOperationNotes(3), "");

    // A new spell starts the notes again; without the panel there is no introduction, and the
    // Shift hint is held back while the person skips ahead.
    strategy::AddOperationNotes(0);
    a.TutorialUnderbarMode = 0;
    EXPECT_TRUE(strategy::AddOperationNotes(1).startsWith("The main window"));
    a.TutorialUnderbarMode = 1;
    a.TutorialSkipAhead = -1;
    EXPECT_EQ(strategy::AddOperationNotes(20), intro);
    EXPECT_EQ(strategy::AddOperationNotes(20).count('\n'), 19) << "notes 2 to 21";
    EXPECT_EQ(strategy::AddOperationNotes(3), "");
}

TEST_F(TutorialTest, RuleNotesQueueThreeAtATimeAndEachOnce)
{
    auto& a = strategy::Auto;
    struct Step {
        int note;
        int count;
        bool marked;
    };
    const Step steps[] = {{4, 1, true}, {4, 1, true}, {7, 2, true}, {9, 3, true}, {10, 3, false}};
    for (const Step& s : steps) {
        strategy::AddRuleNote(s.note);
        EXPECT_EQ(a.RuleNoteCount, s.count) << "note " << s.note;
        EXPECT_EQ(a.RuleNoteShown[s.note] != 0, s.marked) << "note " << s.note;
    }
    EXPECT_EQ(a.PendingRuleNotes, QString(kRule[4]) + "\n" + kRule[7] + "\n" + kRule[9]);
    // Once shown, the refused note can be queued.
    a.RuleNoteCount = 0;
    a.PendingRuleNotes.clear();
    strategy::AddRuleNote(10);
    EXPECT_EQ(a.PendingRuleNotes, kRule[10]);

    // Each note, queued alone, reads its own words.
    for (int note = 1; note <= 12; ++note) {
        strategy::AddRuleNote(0);
        a.RuleNoteCount = 0;
        a.PendingRuleNotes.clear();
        strategy::AddRuleNote(note);
        EXPECT_EQ(a.PendingRuleNotes.toStdString(), kRule[note]) << "note " << note;
    }
}

TEST(TutorialNames, CardAndSuitNames)
{
    const std::pair<int, const char*> cards[] = {{2, "2"}, {9, "9"}, {10, "10"}, {11, "J"}, {12, "Q"}, {13, "K"}, {14, "A"}};
    for (const auto& [value, name] : cards)
        EXPECT_EQ(strategy::CardName(value), name) << value;
    const std::pair<int, const char*> suits[] = {{0, ""}, {1, "Clubs"}, {2, "Diamonds"}, {3, "Spades"}, {4, "Hearts"}, {5, ""}};
    for (const auto& [suit, name] : suits)
        EXPECT_EQ(strategy::SuitName(suit), name) << suit;
}

// A seeded deal with the tutorial on: the first explanation names the dealer (the side that does
// not lead), the trumps and the leader, and the first trick is explained by its two cards.
// The boxes a seeded deal of the tutorial shows while the person makes two moves through the
// hint, as the tutorial's loop makes them.
QStringList ExplainedDeal(double seed)
{
    platform::SetClockForTests([] { static qint64 t = 0; return t += 1000; });
    auto& p = prefs::Prefs;
    auto& d = game::Deal;
    p.AutoStart = -1;
    p.NoStartReminder = -1;
    p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
    strategy::Auto.BriefOverviewShown = -1;
    strategy::Auto.QuickAutoPlay = -1;
    d.DealSeed = seed;
    // "Next >>" in the tutorial's boxes, the only button in the others.
    const auto nextOrOnly = [](const shell::Dialog& box) { return box.Command1[2]->isVisible() ? 2 : 0; };
    const QStringList texts = AnswerBoxes(nextOrOnly, [&] {
        game::InitiateRedeal(false);
        for (int i = 0; i < 2 && d.PlayStatus == game::kPersonPlays; ++i)
            strategy::DoHint(1);
    }).texts;
    platform::SetClockForTests({});
    return texts;
}

TEST_F(TutorialTest, ASeededDealIsExplainedByTheFlow)
{
    auto& d = game::Deal;
    const QStringList texts = ExplainedDeal(777);
    ASSERT_GE(texts.size(), 2);
    const bool personLeads = d.PlayedCards[1] % 10 == 2;
    const QString suits[] = {"", "Clubs", "Diamonds", "Spades", "Hearts"};
    const QString trumps = d.TrumpSuit == 0 ? "This is a no-trump round." : suits[d.TrumpSuit] + " are trumps.";
    EXPECT_EQ(texts[0].toStdString(),
              ((personLeads ? "The opponent dealt\n" : "You dealt\n") + trumps
               + (personLeads ? "\nYou lead to the first trick" : "\nThe opponent leads to the first trick") + Notes({1, 3, 2}))
                  .toStdString());
    // The first trick's explanation names both cards as played.
    const QString trick = texts.filter("the trick").value(0);
    EXPECT_FALSE(trick.isEmpty()) << texts.join("|").toStdString();
    // This deal's first trick and the cards taken after it: the person sees the face-up card
    // taken, the computer's card from the stock stays unnamed.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[1].toStdString(), "You played the Ace of Spades\nThe opponent played the Four of Spades\n"
                                      "You win the trick (the opponent played lower)\n\nRule Notes:\n"
                                      "Players must follow suit if they are able to.");
    EXPECT_EQ(texts[2].toStdString(), "You took the King of Diamonds from the stock\n"
                                      "The opponent took a card from the stock\n\nRule Notes:\n"
                                      "Both players have seen the upturned stock card.\n"
                                      "The other player does not see the second card taken.");
    EXPECT_EQ(shell::App.FaultCount, 0);
}

// When the computer takes the trick, the cards taken from the stock are explained in a box of
// their own before the computer leads again.
TEST_F(TutorialTest, TheStockIsExplainedBeforeTheComputersNextLead)
{
    const QStringList texts = ExplainedDeal(1);
    ASSERT_GE(texts.size(), 4) << texts.join("|").toStdString();
    EXPECT_EQ(texts[1].toStdString(), "You played the Two of Diamonds\nThe opponent played the Four of Diamonds\n"
                                      "The opponent wins the trick (the opponent played higher)\n\nRule Notes:\n"
                                      "Players must follow suit if they are able to.");
    EXPECT_EQ(texts[2].toStdString(), "The opponent took the Nine of Clubs from the stock\n"
                                      "You took the Seven of Diamonds from the stock\n\nRule Notes:\n"
                                      "Both players have seen the upturned stock card.\n"
                                      "The other player does not see the second card taken.");
    EXPECT_TRUE(texts[3].startsWith("The opponent played the Three of Spades\nYou played the Two of Spades\n"))
        << texts[3].toStdString();
    EXPECT_EQ(shell::App.FaultCount, 0);
}

// At a deal's end that leaves the game open the tutorial says who took the round, before the
// next deal is explained.
TEST_F(TutorialTest, TheRoundsEndIsToldBeforeTheNextDeal)
{
    struct Row {
        const char* name;
        qint16 personPoints, computerPoints;
        QString told;
    };
    const Row rows[] = {
        {"won", 9, 4, "You won the round" + Notes({12})},
        {"lost", 4, 9, "The opponent won the round" + Notes({12})},
        {"tied", 6, 6, "The round was tied\n\nOperational Notes:\n"
                       "The main window represents the table with a centered mat.\nThe stock and the players' cards are "
                       "shown on the table.\nThe tricks are played and saved on the mat."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        platform::SetClockForTests([] { static qint64 t = 0; return t += 1000; });
        auto& p = prefs::Prefs;
        auto& d = game::Deal;
        p.AutoStart = -1;
        p.NoStartReminder = -1;
        p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
        strategy::Auto.BriefOverviewShown = -1;
        strategy::Auto.QuickAutoPlay = -1;
        d.DealSeed = 777;
        const auto nextOrOnly = [](const shell::Dialog& box) { return box.Command1[2]->isVisible() ? 2 : 0; };
        const QStringList texts = AnswerBoxes(nextOrOnly, [&] {
            game::InitiateRedeal(false);
            d.GameNumber = 1;
            d.RoundNumber = 1;
            d.PlayerGameTotal = d.OpponentGameTotal = 0;
            d.PlayerRoundsWon = d.OpponentRoundsWon = 0;
            d.PlayerRoundPoints = r.personPoints;
            d.OpponentRoundPoints = r.computerPoints;
            strategy::Auto.ScenarioTrackCount = 0;
            game::EndRound(false);
        }).texts;
        platform::SetClockForTests({});
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[texts.size() - 2].toStdString(), r.told.toStdString()) << texts.join("|").toStdString();
        EXPECT_EQ(d.RoundNumber, 2);
    }
}

// The panel under the status bar, its buttons pressed with the mouse.
class PanelTest : public TutorialTest {
protected:
    void SetUp() override
    {
        TutorialTest::SetUp();
        form = testsupport::LoadFreshMainWindow();
        ASSERT_TRUE(form);
    }
    void TearDown() override
    {
        form.reset();
        window::Main.MainLoaded = 0;
    }
    // Opens the panel; gives its "Next >>" button.
    QPushButton* OpenPanel()
    {
        window::TryTutorialUnderbar();
        EXPECT_EQ(strategy::Auto.TutorialUnderbarMode, 1);
        QPushButton* next = window::TutorialButton(2);
        EXPECT_TRUE(next);
        return next;
    }
    // Tells the track's next explanation; while it waits, `seen` reads the panel and "Next >>" is
    // pressed with `keys` held.
    void TellAndPressNext(QPushButton* next, const std::function<void()>& seen, Qt::KeyboardModifiers keys = {})
    {
        QTimer press;
        press.setSingleShot(true);
        press.setInterval(20);
        QObject::connect(&press, &QTimer::timeout, [&] {
            seen();
            QTest::mouseClick(next, Qt::LeftButton, keys);
        });
        press.start();
        strategy::DescribeScenarioTrack(1);
    }
    std::unique_ptr<window::MainForm> form;
};

TEST_F(PanelTest, StopWorksFromTheMomentThePanelOpens)
{
    // Before the first explanation the tutorial is still preparing: Stop already ends it.
    auto& a = strategy::Auto;
    window::TryTutorialUnderbar();
    ASSERT_EQ(a.TutorialUnderbarMode, 1);
    QPushButton* stop = window::TutorialButton(1);
    ASSERT_TRUE(stop && stop->isVisible());
    a.AutoPlayRequested = -1;
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(a.AutoPlayRequested, 0);
}

TEST_F(PanelTest, TheWindowMakesRoomAndTheButtonsAnswerTheWait)
{
    auto& a = strategy::Auto;
    const int heightBefore = form->height();
    QPushButton* next = OpenPanel();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return form->height() == heightBefore + 100; }));
    QPushButton* stop = window::TutorialButton(1);
    ASSERT_TRUE(next && stop);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(next->isEnabled()) << "Next waits for the first explanation";
    EXPECT_EQ(window::TutorialLabel(0)->text(), "Preparing tutorial...");

    // The first explanation waits for "Next >>"; Shift held at the press skips ahead.
    Record({5, 106});
    QString shownWhileWaiting;
    TellAndPressNext(
        next, [&] { shownWhileWaiting = window::TutorialLabel(0)->text() + "|" + window::TutorialLabel(1)->text(); },
        Qt::ShiftModifier);
    EXPECT_EQ(shownWhileWaiting.toStdString(), std::string("The opponent dealt|") + kRule[1] + "\n" + kRule[3] + "\n" + kRule[2]);
    EXPECT_EQ(a.TutorialSkipAhead, -1);
    EXPECT_EQ(shell::App.TutorialShiftDown, 0);
    EXPECT_EQ(window::TutorialLabel(0)->text(), "Tutorial is advancing ...");
    EXPECT_EQ(window::TutorialLabel(1)->text(), "");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(a.TutorialNextShown, -1) << "Help and Stop stay live between explanations";

    // Stop ends the tutorial's automatic play; afterwards the buttons do nothing.
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(a.AutoPlayRequested, 0);
    EXPECT_EQ(a.TutorialNextShown, 0);
    a.AutoPlayRequested = -1;
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(a.AutoPlayRequested, -1);

    // The end puts the window back as it was.
    window::CloseTutorialPanel();
    EXPECT_EQ(a.TutorialUnderbarMode, 0);
    EXPECT_FALSE(next->isVisible());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return form->height() == heightBefore; }));
}

// With no rule note pending, the panel's right-hand label gives an operation note instead, in
// blue: the first is the note that says so.
TEST_F(PanelTest, WithNoRuleNotePendingThePanelGivesAnOperationNoteInBlue)
{
    QPushButton* next = OpenPanel();
    ASSERT_TRUE(next);
    Record({10, 102});
    strategy::Auto.RuleNoteShown[12] = -1; // given earlier in this tutorial
    QString left, right;
    QRgb colour = 0;
    TellAndPressNext(next, [&] {
        left = window::TutorialLabel(0)->text();
        right = window::TutorialLabel(1)->text();
        colour = window::TutorialLabel(1)->palette().color(QPalette::WindowText).rgb();
    });
    EXPECT_EQ(left.toStdString(), "You won the round");
    EXPECT_EQ(right.toStdString(), "NOTE: When there are no pending rule notes for the play on the left, this panel "
                                   "will show notes (in blue) regarding the Corvane Duel user interface.");
    EXPECT_EQ(colour, qRgb(0, 0, 0x80));
    window::CloseTutorialPanel();
}

// An explanation shown in the panel between moves does not wait for "Next >>" and stays on the
// track with its rule notes: the next explanation that waits tells it again with what followed,
// and only then is the track emptied.
TEST_F(PanelTest, AnExplanationThatDoesNotWaitIsToldAgainWithTheNext)
{
    auto& a = strategy::Auto;
    QPushButton* next = OpenPanel();
    ASSERT_TRUE(next);
    const std::string notes = std::string(kRule[1]) + "\n" + kRule[5] + "\n" + kRule[6];

    Record({5, 110});
    strategy::DescribeScenarioTrack(4);
    EXPECT_EQ(window::TutorialLabel(0)->text().toStdString(), "The opponent took a card from the stock");
    EXPECT_EQ(window::TutorialLabel(1)->text().toStdString(), notes);
    EXPECT_FALSE(next->isEnabled()) << "nothing waits for Next";

    Record({10, 1, 1, Card(kHearts, 12)});
    QString left, right;
    TellAndPressNext(next, [&] {
        left = window::TutorialLabel(0)->text();
        right = window::TutorialLabel(1)->text();
    });
    EXPECT_EQ(left.toStdString(), "The opponent took a card from the stock\nYou took the Queen of Hearts from the stock");
    EXPECT_EQ(right.toStdString(), notes);
    EXPECT_EQ(a.ScenarioTrackCount, 0) << "told after the wait, the track is emptied";
    EXPECT_TRUE(a.PendingRuleNotes.isEmpty());
    window::CloseTutorialPanel();
}

// With the panel, no more than five events wait to be told: the sixth first has the five told in
// the panel, and waits for "Next >>", before it goes on the track alone.
TEST_F(PanelTest, FiveEventsWaitingAreToldBeforeTheSixthJoinsThem)
{
    auto& a = strategy::Auto;
    QPushButton* next = OpenPanel();
    ASSERT_TRUE(next);
    QStringList told;
    QTimer press; // presses "Next >>" whenever an explanation waits for it
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!next->isEnabled())
            return;
        told << window::TutorialLabel(0)->text();
        QTest::mouseClick(next, Qt::LeftButton);
    });
    press.start();
    for (int i = 0; i < 5; ++i)
        Record({0, 103});
    EXPECT_TRUE(told.isEmpty()) << "five events wait untold";
    Record({10, 102});
    press.stop();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].toStdString(), "The round was tied\nThe round was tied\nThe round was tied\nThe round was tied\n"
                                     "The round was tied");
    EXPECT_EQ(a.ScenarioTrackCount, 1) << "the sixth event waits alone";
    window::CloseTutorialPanel();
}

// "Next >>" replaces the explanation with "Tutorial is advancing ...", clears the rule note and
// greys itself until the next explanation; a later press does the same again.
TEST_F(PanelTest, NextLeavesTheAdvancingTextAndClearsTheNote)
{
    auto& a = strategy::Auto;
    QPushButton* next = OpenPanel();
    ASSERT_TRUE(next);
    for (const char* explanation : {"The opponent dealt", "The round was tied"}) {
        SCOPED_TRACE(explanation);
        a.TutorialNextShown = -1;
        a.TutorialLabel[0] = explanation;
        a.TutorialLabel[1] = "a rule note";
        window::ShowTutorialLabels();
        ASSERT_EQ(window::TutorialLabel(0)->text(), explanation);
        next->setEnabled(true);
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(window::TutorialLabel(0)->text().toStdString(), "Tutorial is advancing ...");
        EXPECT_EQ(window::TutorialLabel(1)->text(), "");
        EXPECT_FALSE(next->isEnabled()) << "Next waits for the next explanation";
        EXPECT_EQ(a.TutorialNextShown, 0) << "the explanation's wait ends";
    }
    window::CloseTutorialPanel();
}

// A change of player that put up a resumed deal leaves the window's resize guard set; the end of
// the tutorial clears it, so the window follows a resize again.
TEST_F(PanelTest, TheEndOfTheTutorialLetsTheWindowResizeAgain)
{
    auto& a = strategy::Auto;
    const int heightBefore = form->height();
    window::TryTutorialUnderbar();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return form->height() == heightBefore + 100; }));
    table::Display.Sizes.ResizeInProgress = -1;
    window::CloseTutorialPanel();
    EXPECT_EQ(table::Display.Sizes.ResizeInProgress, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return form->height() == heightBefore; }));

    a.TutorialActive = 0;
    a.AutoPlayActive = 0;
    a.AutoPlayRequested = 0;
    const double tableWidth = table::Services.Table.Width;
    form->resize(form->width() + 80, form->height());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return table::Services.Table.Width > tableWidth; }))
        << "the table is laid out for the wider window";
}

// Whatever card size the tutorial's table took, its end gives back the person's, each size by
// its own road, in the person's window; the panel and its room go.
TEST_F(PanelTest, TheEndOfTheTutorialGivesBackThePersonsCards)
{
    struct Row {
        const char* what;
        void (*cards)(bool);
        int cardWidth;
    };
    const Row rows[] = {
        {"small cards", prefs::SwitchToSmallCards, 58},
        {"regular cards", prefs::SwitchToRegularCards, 72},
        {"large cards", prefs::SwitchToLargeCards, 90},
        {"huge cards", prefs::SwitchToHugeCards, 112},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.cards(true);
        table::SwitchToRes1024();
        ASSERT_EQ(cards::Services.CardWidth, r.cardWidth);
        const int heightBefore = form->height();
        window::TryTutorialUnderbar();
        ASSERT_GT(strategy::Auto.TutorialUnderbarMode, 0);
        // The tutorial's table takes other cards than the person's.
        if (r.cardWidth == 58)
            prefs::SwitchToHugeCards(true);
        else
            prefs::SwitchToSmallCards(true);
        window::CloseTutorialPanel();
        EXPECT_FALSE(window::TutorialButton(2)->isVisible());
        EXPECT_EQ(cards::Services.CardWidth, r.cardWidth);
        EXPECT_EQ(cards::Services.CardHeight, r.cardWidth * 4 / 3);
        EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, 768);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return form->height() == heightBefore; })) << form->height();
    }
}

} // namespace
