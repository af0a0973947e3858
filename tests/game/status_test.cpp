// Status codes and texts, warnings, and the rules panel.
#include "tests/game/game_fixture.h"
#include "tests/support/wav.h"

#include "cards/state.h"
#include "commands/assist.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/rules.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "strategy/state.h"
#include "table/services.h"
#include "window/state.h"

#include <functional>
#include <QSet>
#include <QTimer>

namespace {

using gametest::GameTest;

struct TextCase {
    qint16 code;
    const char* text;
};

class StatusTexts : public GameTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(StatusTexts, NormalView)
{
    const TextCase c = GetParam();
    qint16 code = c.code;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(game::Deal.StatusText, QString(c.text));
    EXPECT_EQ(game::Deal.StatusDisplayCode, QString(c.text).isEmpty() ? 0 : c.code);
}

INSTANTIATE_TEST_SUITE_P(Codes, StatusTexts, ::testing::Values(
    TextCase{1, "Setting up game..."}, TextCase{2, "Shuffling..."}, TextCase{21, "Cutting for deal..."},
    TextCase{3, "Dealing..."}, TextCase{5, "Play a card."}, TextCase{7, "Select at least three cards to meld."},
    TextCase{9, "Click on the table to play the meld."}, TextCase{10, "Opponent is thinking..."},
    TextCase{11, "End of round."}, TextCase{12, "End of game."}, TextCase{13, "Ready to start."},
    TextCase{15, "End of AutoPlay."}, TextCase{16, "  <--- Press button to start"}, TextCase{0, ""},
    TextCase{901, ""}));

TEST_F(GameTest, DealHandshakeAndOnlineTextsFollowWhoLeads)
{
    auto& d = game::Deal;
    d.GameStarter = game::kComputer; // the computer leads odd deals
    d.RoundNumber = 1;
    qint16 code = 39;
    EXPECT_EQ(game::StatusTextFor(code), QString("Waiting for OK to deal..."));
    d.RoundNumber = 2;
    code = 39;
    EXPECT_EQ(game::StatusTextFor(code), QString("Waiting for deal..."));
    online::Link.OnlineConnected = -1;
    code = 10;
    EXPECT_EQ(game::StatusTextFor(code), QString("Waiting for online opponent..."));
}

TEST_F(GameTest, NoStatusAndStatusScoresLeaveOnlyTheStartPrompt)
{
    for (auto flag : {&prefs::PrefsState::NoStatus, &prefs::PrefsState::StatusScores}) {
        prefs::Prefs = prefs::PrefsState{};
        prefs::Prefs.*flag = -1;
        qint16 code = 11;
        game::ShowStatusDisplay(code);
        EXPECT_EQ(game::Deal.StatusText, QString());
        EXPECT_EQ(game::Deal.StatusDisplayCode, 0);
        code = 16;
        game::ShowStatusDisplay(code);
        EXPECT_EQ(game::Deal.StatusText, QString("  <--- Press button to start"));
    }
}

TEST_F(GameTest, AutomaticPlayViewNamesTheModeAndTheTurn)
{
    auto& a = strategy::Auto;
    auto& d = game::Deal;
    a.AutoPlayActive = -1;
    d.DealPending = 0;
    d.WhoseTurn = game::kPerson;
    qint16 code = 0;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString("AutoStep: Player's Turn"));
    EXPECT_EQ(code, 901);
    EXPECT_EQ(d.StatusDisplayCode, 901);
    d.WhoseTurn = game::kComputer;
    a.AutoPlayMode = -1;
    code = 5;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString("AutoPlay: Opponent's Turn"));
    EXPECT_EQ(code, 902);
    a.TutorialActive = -1;
    code = 1;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString("Tutorial: Stopped"));
    code = 15;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString("End of AutoPlay."));
    d.PausedTrickWinner = game::kPerson;
    code = 1002;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString("Tutorial Paused: (Player Wins Trick)"));
    d.DealPending = -1;
    code = 7;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString());
}

// What the status line says during automatic play, the tutorial and its pauses, for each mode.
TEST_F(GameTest, AutomaticPlayStatusLineForEachModeAndMoment)
{
    enum Mode { kStep, kPlay, kTutorial };
    const struct {
        Mode mode;
        qint16 code;
        bool dealPending;
        qint16 starter; // who started game 2; deal 1 of it is shown
        qint16 whoseTurn;
        qint16 pausedWinner;
        const char* text;
    } rows[] = {
        {kPlay, 1001, false, game::kPerson, game::kPerson, 0, "AutoPlay: Starting..."},
        {kStep, 1001, false, game::kPerson, game::kPerson, 0, "AutoStep: Starting..."},
        {kPlay, 3, true, game::kPerson, game::kPerson, 0, "AutoPlay: Dealing..."},
        {kPlay, 39, true, game::kComputer, game::kPerson, 0, "AutoPlay: Waiting for OK to deal..."},
        {kStep, 39, true, game::kPerson, game::kPerson, 0, "AutoStep: Waiting for deal..."},
        {kTutorial, 39, true, game::kComputer, game::kPerson, 0, "Tutorial: Waiting for OK to deal..."},
        {kPlay, 5, true, game::kPerson, game::kPerson, 0, ""},
        {kPlay, 1002, false, game::kPerson, game::kPerson, game::kComputer, "AutoPlay Paused: (Opponent Wins Trick)"},
        {kStep, 1002, false, game::kPerson, game::kPerson, game::kPerson, "AutoStep Paused: (Player Wins Trick)"},
        {kPlay, 1002, false, game::kPerson, game::kPerson, 0, "AutoPlay Paused: (Player's Turn)"},
        {kTutorial, 1002, false, game::kPerson, game::kComputer, 0, "Tutorial Paused: (Opponent's Turn)"},
    };
    auto& a = strategy::Auto;
    auto& d = game::Deal;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        a.AutoPlayActive = -1;
        a.AutoPlayMode = r.mode == kPlay ? -1 : 0;
        a.TutorialActive = r.mode == kTutorial ? -1 : 0;
        d.DealPending = r.dealPending ? -1 : 0;
        d.GameStarter = r.starter;
        d.GameNumber = 2;
        d.RoundNumber = 1;
        d.WhoseTurn = r.whoseTurn;
        d.PausedTrickWinner = r.pausedWinner;
        qint16 code = r.code;
        game::ShowStatusDisplay(code);
        EXPECT_EQ(d.StatusText, QString(r.text));
    }
}

TEST_F(GameTest, SetPlayStatusPreparesThePersonsTurn)
{
    auto& d = game::Deal;
    d.MeldSelectCount = 0;
    game::SetPlayStatus(game::kPersonPlays);
    EXPECT_EQ(d.PlayStatus, 3);
    EXPECT_EQ(d.StatusText, QString("Play a card."));
    d.MeldSelectCount = 2;
    game::SetPlayStatus(3);
    EXPECT_EQ(d.StatusText, QString("Select at least three cards to meld."));
    d.MeldSelectCount = 3;
    game::SetPlayStatus(3);
    EXPECT_EQ(d.StatusText, QString("Click on the table to play the meld."));
    d.WhoseTurn = game::kComputer;
    game::SetPlayStatus(game::kPersonTakes);
    EXPECT_EQ(d.WhoseTurn, game::kPerson);

    // During automatic play the code is only stored.
    strategy::Auto.AutoPlayActive = -1;
    d.StatusText = "kept";
    d.WhoseTurn = game::kComputer;
    game::SetPlayStatus(2);
    game::SetPlayStatus(3);
    EXPECT_EQ(d.PlayStatus, 3);
    EXPECT_EQ(d.StatusText, QString("kept"));
    EXPECT_EQ(d.WhoseTurn, game::kComputer);
}

// With the cards shown on the table, picking another card of the hand moves the one raised card
// there: the hand never shows two cards raised.
TEST_F(GameTest, PickingAnotherShownCardMovesTheSelection)
{
    auto& d = game::Deal;
    d.DealSeed = 404;
    game::InitiateRedeal(false);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    cards::Services.CardsShownOnTable = -1;
    game::PlayerHilite(1);
    game::PlayerHilite(2);
    EXPECT_EQ(d.PlayerHilites[1], 0);
    EXPECT_EQ(d.PlayerHilites[2], -1);
    game::PlayerHilite(2); // picked again: lowered
    EXPECT_EQ(d.PlayerHilites[2], 0);
    EXPECT_EQ(d.MeldSelectCount, 0);
    cards::Services.CardsShownOnTable = 0;
}

// When the computer has led, the busy pointer of its turn gives way to the normal one: the
// person is to answer.
TEST_F(GameTest, AfterTheComputersLeadThePointerIsTheNormalOne)
{
    auto& d = game::Deal;
    d.DealSeed = 505;
    game::InitiateRedeal(false); // the person leads the first deal of the game
    ASSERT_EQ(d.TrickLeader, game::kPerson);
    d.RoundNumber = 2;           // and the computer the second
    d.DealSeed = 506;
    game::NewDeal();
    ASSERT_EQ(d.TrickLeader, game::kComputer);
    ASSERT_EQ(d.PlayedCount, 1);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(shell::App.CurrentPointerCode, 96);
}

// The computer's card lies on the table while its sound plays on: the person may answer at once,
// the play does not wait for the sound's end.
TEST_F(GameTest, TheComputersCardIsPlayedWhileItsSoundPlaysOn)
{
    auto& d = game::Deal;
    gametest::ThreeCardsAgainstTwo(160); // the three of diamonds, to be led
    d.OpponentRemovedCount = 0;
    d.OpponentLiveCount = 2;
    d.PlayedCount = 0;
    d.TrickLeader = game::kComputer;
    d.PlayStatus = game::kComputerPlays;
    d.OpponentPlaySlot = 2;
    const QString card = gametest::LongCardSound();
    ASSERT_FALSE(card.isEmpty());

    game::OpponentDiscard();
    EXPECT_EQ(platform::WaveFilePlaying().toStdString(), card.toStdString()) << "the lead is done while the card sound plays";
    EXPECT_EQ(d.PlayedCount, 1);
    EXPECT_EQ(d.PlayedCards[1] / 10, 16);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
}

// A leave put off until the computer's turn was over is carried out then: the person's own leave
// says "no longer online" when asked to, and a partner's leave, already told, says nothing more.
TEST_F(GameTest, AnEndOfTheLinkPutOffIsCarriedOutWithItsOwnNotice)
{
    struct Row {
        const char* name;
        std::function<void()> leave;
        QStringList texts;
    };
    const Row rows[] = {
        {"the person's leave, told", [] { online::IPLinkPrepareDrop(true); }, {"You are no longer online."}},
        {"the person's leave, untold", [] { online::IPLinkPrepareDrop(false); }, {}},
        {"the partner's leave", [] { online::IPLinkDroppedByThem("EX"); },
         {"Your opponent has disconnected.\r\n\r\nYou are no longer online."}},
    };
    auto& gl = online::Link.GameLink;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        online::SessionBegins();
        online::Link.OnlineConnected = 0;
        online::Link.LinkDropped = 0;
        const auto seen = testsupport::PressFirstButtons([&] {
            {
                game::ActionScope action;
                r.leave();
                EXPECT_NE(gl.DeferredDrop[0], 0) << "carried out inside the action";
            }
            game::ClearMustWait();
        });
        EXPECT_EQ(seen.texts.join(" | ").toStdString(), r.texts.join(" | ").toStdString());
        EXPECT_EQ(gl.DeferredDrop[0], 0);
    }
}

// Two leaves inside one game action end the session once, with the notice of the first: the
// person's Disconnect pressed after the partner has gone adds no notice of its own, and a partner
// who goes after the person's Disconnect adds none either.
TEST_F(GameTest, TwoLeavesInOneActionEndTheSessionOnceWithTheNoticeOfTheFirst)
{
    struct Row {
        const char* name;
        bool partnerFirst;
        QStringList texts;
    };
    const QString partnerGone = "Your opponent has disconnected.\r\n\r\nYou are no longer online.";
    const Row rows[] = {
        {"the partner leaves, then the person presses Disconnect", true, {partnerGone}},
        {"the person presses Disconnect, then the partner leaves", false, {"You are no longer online."}},
    };
    auto& gl = online::Link.GameLink;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        online::SessionBegins();
        online::Link.OnlineConnected = 0; // nothing goes on the wire in this test
        online::Link.LinkDropped = 0;
        const auto seen = testsupport::PressFirstButtons([&] {
            game::ActionScope action;
            if (r.partnerFirst) {
                online::IPLinkDroppedByThem("EX");
                online::IPLinkPrepareDrop(true);
            } else {
                online::IPLinkPrepareDrop(true);
                online::IPLinkDroppedByThem("EX");
            }
            EXPECT_NE(gl.DeferredDrop[0], 0) << "the session ends at the action's end, not inside it";
        });
        EXPECT_EQ(seen.texts.join(" | ").toStdString(), r.texts.join(" | ").toStdString());
        EXPECT_EQ(gl.DeferredDrop[0], 0);
    }
}

// While the cards are dealt the pointer is the busy one; the person's turn after the deal gives the
// normal one back.
TEST_F(GameTest, WhileTheCardsAreDealtThePointerIsTheBusyOne)
{
    auto& d = game::Deal;
    game::InitiateRedeal(false);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(shell::App.CurrentPointerCode, 96);
    QSet<int> whileDealing;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (d.DealPending && d.StockPosition >= 1)
            whileDealing << shell::App.CurrentPointerCode;
    });
    look.start();
    d.RoundNumber = 2;
    window::Main.MainLoaded = -1; // the deal's pauses let the window draw only with a window
    game::NewDeal();
    window::Main.MainLoaded = 0;
    look.stop();
    ASSERT_FALSE(whileDealing.isEmpty()) << "the deal let the window draw";
    EXPECT_EQ(whileDealing, QSet<int>{97});
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(shell::App.CurrentPointerCode, 96);
}

// While the start button waits, the commands that need a deal under way are switched off; Hint,
// which a spoken command may still give, tells nothing, as no deal is there to hint at. Once the
// deal is under way Hint offers a card.
TEST_F(GameTest, TheStartButtonSwitchesOffTheCommandsThatNeedADeal)
{
    QList<bool> told;
    game::Neighbours.StartMenusEnabled = [&](bool enabled) { told << enabled; };
    game::ShowStartButton(false);
    game::Neighbours = {};
    ASSERT_FALSE(told.isEmpty());
    EXPECT_FALSE(told.last());
    const auto waiting = testsupport::PressButton(1, [] { commands::ClickmenuHint(); });
    EXPECT_EQ(waiting.captions.join('|').toStdString(), "");

    game::Deal.DealSeed = 404;
    game::InitiateRedeal(false);
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    const auto dealt = testsupport::PressButton(1, [] { commands::ClickmenuHint(); });
    EXPECT_EQ(dealt.captions.join('|').toStdString(), "Corvane Duel Hint");
}

TEST_F(GameTest, AWarningReplacesTheTextUntilWithdrawn)
{
    auto& d = game::Deal;
    qint16 code = 5;
    game::ShowStatusDisplay(code);
    shell::ErrorMessage(15);
    EXPECT_EQ(d.StatusNoticeText, QString("You must follow suit."));
    EXPECT_EQ(d.LastWarningCode, 15);
    shell::ErrorMessage(0);
    EXPECT_EQ(d.StatusNoticeText, QString());
    EXPECT_EQ(d.StatusText, QString("Play a card."));
}

// A warning withdrawn before any status was ever shown leaves the status line empty.
TEST_F(GameTest, AWarningWithdrawnBeforeAnyStatusLeavesTheLineEmpty)
{
    auto& d = game::Deal;
    shell::ErrorMessage(15);
    ASSERT_EQ(d.StatusNoticeText, QString("You must follow suit."));
    shell::ErrorMessage(0);
    EXPECT_EQ(d.StatusNoticeText, QString());
    EXPECT_EQ(d.StatusText, QString());
}

struct PanelCase {
    const char* name;
    bool box, simple, rotate, noTrump, byRounds, all, full, partial, noPanel, scoringShown;
    bool visible;
    const char* heading;
    QStringList lines;
};

class RulesPanel : public GameTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(RulesPanel, ShowsTheVariationsThatAreOn)
{
    const PanelCase c = GetParam();
    auto& p = prefs::Prefs;
    p.BoxDeal = -c.box;
    p.SimpleBoxPlay = -c.simple;
    p.RotateTrumps = -c.rotate;
    p.NoTrumpRounds = -c.noTrump;
    p.ScoreByRound = -c.byRounds;
    p.AllTricks = -c.all;
    p.FullHonors = -c.full;
    p.PartialHonors = -c.partial;
    p.NoRulesPanel = -c.noPanel;
    auto& d = game::Deal;
    if (c.scoringShown) {
        d.RulesPanelVisible = -1;
        d.ScorePanelShown = -1;
    }
    game::ShowRules();
    EXPECT_EQ(d.RulesPanelVisible != 0, c.visible);
    EXPECT_EQ(table::Services.Rules.Visible != 0, c.visible);
    if (c.visible) {
        EXPECT_EQ(table::Services.RulesHeading, QString(c.heading));
        EXPECT_EQ(table::Services.RulesLines, c.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, RulesPanel, ::testing::Values(
    PanelCase{"None", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, "", {}},
    PanelCase{"OnlyScoring", 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, true, "Scoring", {"Score Rounds", "All Tricks"}},
    PanelCase{"RulesFace", 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, true, "Rules", {"Box Deal", "Trump Rotate", "+ No Trumps"}},
    PanelCase{"ScoringChosenNone", 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, true, "Scoring", {"(None)"}},
    PanelCase{"SimpleWithoutBox", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, true, "Rules", {"+ Simple Play"}},
    PanelCase{"Honours", 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, true, "Scoring", {"Full Honors", "+ Part Honors"}},
    PanelCase{"PanelOff", 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, false, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
