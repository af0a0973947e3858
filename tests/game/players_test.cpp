// Handing the table to another player from the Player menu: the outgoing deal is kept in its
// game file, the incoming player's saved deal comes back, and one that cannot is reported once
// and dropped.
#include "tests/game/game_fixture.h"
#include "tests/support/home.h"
#include "tests/support/readonly.h"
#include "tests/support/speechlines.h"

#include "audio/state.h"
#include "game/backup.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "platform/picturebox.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/state.h"

#include <QCursor>
#include <QFile>
#include <QMainWindow>
#include <QLoggingCategory>
#include <QLabel>
#include <QPushButton>

namespace {

using gametest::GameTest;

class ChangePlayers : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        prefs::Prefs.AutoRestore = -1;
        for (const char* f : {"/casey.cvk", "/dana.cvk"})
            QFile::remove(shell::App.DataFolder + f);
    }

    void PlayMoves(double seed, int moves)
    {
        game::Deal.DealSeed = seed;
        game::InitiateRedeal(false);
        for (int i = 0; i < moves; ++i)
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
    }

    // Switches to Dana as her Player menu entry does; answers every box with its first button.
    testsupport::SeenBoxes SwitchToDana()
    {
        window::Main.PendingPlayerName = "Dana";
        return testsupport::PressFirstButtons([] { game::ChangePlayers(100); });
    }
};

TEST_F(ChangePlayers, TheOutgoingDealIsKeptAndTheIncomingOneResumes)
{
    auto& d = game::Deal;
    prefs::Prefs.PlayerName = "Dana";
    PlayMoves(77, 1);
    game::WriteBackup(1);
    const qint16 danaPlayed = d.PlayedCount;
    const qint16 danaFirst = d.PlayedCards[1];

    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 3);
    const auto seen = SwitchToDana();
    EXPECT_TRUE(seen.captions.isEmpty()) << seen.captions.join('|').toStdString();
    EXPECT_EQ(prefs::Prefs.PlayerName, "Dana");
    EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", "").toStdString(), "Dana")
        << "her scoreboard is the one loaded, and the next start opens with her";
    EXPECT_TRUE(QFile::exists(shell::App.DataFolder + "/casey.cvk"));
    EXPECT_TRUE(QFile::exists(shell::App.DataFolder + "/dana.cvk")) << "a resumed game file stays";
    EXPECT_EQ(d.DealPending, 0);
    EXPECT_EQ(d.PlayedCount, danaPlayed);
    EXPECT_EQ(d.PlayedCards[1], danaFirst);
}

TEST_F(ChangePlayers, AGameFileOfAnotherVersionIsReportedOnceAndDropped)
{
    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 1);
    testsupport::WriteAll(shell::App.DataFolder + "/dana.cvk", "4\r\n1\r\n");
    auto seen = SwitchToDana();
    EXPECT_EQ(seen.captions.join('|').toStdString(), "Corvane Duel Backup File Version Mismatch");
    EXPECT_EQ(seen.texts.join('|').toStdString(), "Cannot resume game in progress");
    EXPECT_FALSE(QFile::exists(shell::App.DataFolder + "/dana.cvk"));

    // Without AutoRestore the person is asked about the scoreboard, no game file is kept for
    // the outgoing player.
    prefs::Prefs.AutoRestore = 0;
    prefs::Prefs.AutoStart = -1; // Dana's preferences came in with her
    prefs::Prefs.NoStartReminder = -1;
    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(89, 1);
    testsupport::WriteAll(shell::App.DataFolder + "/casey.cvk", "old");
    seen = SwitchToDana();
    EXPECT_EQ(seen.captions.join('|').toStdString(), "Change Players");
    EXPECT_TRUE(seen.texts.join('|').startsWith("Save updated scoreboard for Casey?"));
    EXPECT_FALSE(QFile::exists(shell::App.DataFolder + "/casey.cvk"));
}

// Casey hands the table to Dana from the Player menu with a deal on her sheet not yet saved and
// two cards into the next one, and later takes it back. What she finds then follows the answer to
// the question about her deals (none is asked when she keeps games): the deal on her sheet or
// forgotten, her game resumed or a fresh start; and Dana's scoreboard never shows Casey's deal.
TEST_F(ChangePlayers, TheOutgoingPlayerFindsHerDealsAndGameAsSheAnsweredWhenSheComesBack)
{
    const struct {
        const char* name;
        qint16 autoRestore;
        int button; // in the question about her deals (0 Yes, 1 No)
        bool dealKept;
        bool gameResumes;
    } rows[] = {
        {"games kept, not asked", -1, 0, true, true},
        {"asked, Yes", 0, 0, true, false},
        {"asked, No", 0, 1, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        auto& d = game::Deal;
        auto& b = scores::Board;
        auto& p = prefs::Prefs;
        for (const char* f : {"/casey.cvs", "/dana.cvs"})
            QFile::remove(shell::App.DataFolder + f);
        p.PlayerName = "Casey";
        p.AutoRestore = 0;
        scores::LoadPlayerScoreboard();
        testsupport::FirstDealOnTheSheetOnly();
        d.RoundNumber = 2;
        d.DealSeed = 88;
        testsupport::AnswerFirstButton([] { game::NewDeal(); });
        for (int i = 0; i < 2; ++i)
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        const qint16 played = d.PlayedCount;
        const auto hand = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
        p.AutoRestore = r.autoRestore;

        window::Main.PendingPlayerName = "Dana";
        const auto asked = testsupport::PressButton(r.button, [] { game::ChangePlayers(100); });
        ASSERT_EQ(p.PlayerName, "Dana");
        EXPECT_EQ(asked.captions, r.autoRestore ? QStringList{} : QStringList{"Change Players"});
        EXPECT_EQ(b.RoundCount, 0) << "Dana's sheet";
        EXPECT_EQ(d.PlayerGameTotal, 0);
        EXPECT_FALSE(QFile::exists(shell::App.DataFolder + "/dana.cvk"));

        window::Main.PendingPlayerName = "Casey";
        testsupport::PressFirstButtons([] { game::ChangePlayers(100); });
        ASSERT_EQ(p.PlayerName, "Casey");
        EXPECT_EQ(b.RoundCount, r.dealKept ? 1 : 0);
        EXPECT_EQ(d.PlayerGameTotal, r.dealKept ? 7 : 0);
        EXPECT_EQ(d.OpponentGameTotal, r.dealKept ? 3 : 0);
        if (r.gameResumes) {
            EXPECT_EQ(d.DealPending, 0) << "her game did not resume";
            EXPECT_EQ(d.PlayedCount, played);
            EXPECT_EQ(gametest::CardsOf(d.PlayerHand, d.HandCount[1]), hand);
        } else {
            EXPECT_NE(d.DealPending, 0) << "a fresh start waits";
        }
        EXPECT_EQ(shell::App.FaultCount, 0);
    }
}

// Casey switches to Dana from the Player menu with the data folder read-only: her scoreboard and
// her game cannot be kept, and the switch would drop them with her table. The switch is refused:
// one box names what was not saved and where, no fault goes to the error report, Casey's deal is
// still on the table and her files are as they were. With the folder writable the switch goes on.
TEST_F(ChangePlayers, ASwitchThatCannotSaveTheOutgoingGameNamesWhatAndKeepsHerAtTheTable)
{
    const struct {
        const char* name;
        qint16 autoRestore;
        QStringList captions;
        bool gameNamed;
    } rows[] = {
        {"games kept, not asked", -1, {"Corvane Duel - Saving"}, true},
        {"asked, Yes", 0, {"Change Players", "Corvane Duel - Saving"}, false},
    };
    const QString dir = shell::App.DataFolder;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        auto& d = game::Deal;
        prefs::Prefs.PlayerName = "Casey";
        PlayMoves(88, 3);
        const qint16 played = d.PlayedCount;
        testsupport::WriteAll(dir + "/casey.cvs", "old");
        // A person who does not keep games has no game file (the moves above kept one).
        QFile::remove(dir + "/casey.cvk");
        if (r.autoRestore)
            testsupport::WriteAll(dir + "/casey.cvk", "old");
        prefs::Prefs.AutoRestore = r.autoRestore;
        const qint32 faults = shell::App.FaultCount;
        testsupport::SeenBoxes seen;
        {
            testsupport::ReadOnlyPath guard(dir);
            ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
            seen = SwitchToDana();
        }
        EXPECT_EQ(seen.captions, r.captions);
        ASSERT_FALSE(seen.texts.isEmpty());
        EXPECT_EQ(seen.texts.back().replace("\r\n", "\n"),
                  "Corvane Duel could not save:\n\nYour scoreboard, in " + dir + "/casey.cvs"
                      + (r.gameNamed ? "\nYour game in progress, in " + dir + "/casey.cvk" : QString())
                      + "\n\nThe disk may be full, or the folder may be read-only. What was saved there "
                        "before is kept.\n\nThe players were not switched, so nothing is lost.");
        EXPECT_EQ(shell::App.FaultCount, faults) << shell::App.LastFaultText.toStdString();
        ASSERT_EQ(prefs::Prefs.PlayerName, "Casey");
        EXPECT_EQ(d.DealPending, 0) << "her deal is still on the table";
        EXPECT_EQ(d.PlayedCount, played);
        EXPECT_EQ(testsupport::ReadAll(dir + "/casey.cvs"), "old");
        EXPECT_EQ(QFile::exists(dir + "/casey.cvk") ? testsupport::ReadAll(dir + "/casey.cvk") : "none",
                  r.autoRestore ? "old" : "none");

        SwitchToDana();
        EXPECT_EQ(prefs::Prefs.PlayerName, "Dana");
        EXPECT_NE(testsupport::ReadAll(dir + "/casey.cvs"), "old") << "her scoreboard kept";
        if (r.autoRestore)
            EXPECT_NE(testsupport::ReadAll(dir + "/casey.cvk"), "old") << "her game kept as it stands";
        QFile::remove(dir + "/casey.cvs");
        QFile::remove(dir + "/casey.cvk");
    }
}

// A switch asked for while another box of the program's stands cannot ask "Save updated
// scoreboard?". That is no answer: nothing is switched, saved or deleted, and Casey's deal stays on
// the table. Asked again once that box has gone, the question comes and the switch goes on.
TEST_F(ChangePlayers, ASwitchWhoseQuestionCannotOpenSwitchesNothing)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const QString dir = shell::App.DataFolder;
    p.PlayerName = "Casey";
    PlayMoves(88, 3);
    const qint16 played = d.PlayedCount;
    p.AutoRestore = 0;
    testsupport::WriteAll(dir + "/casey.cvs", "old");
    testsupport::WriteAll(dir + "/casey.cvk", "old");

    shell::App.MessageBoxUp = -1; // another box stands
    const auto seen = SwitchToDana();
    shell::App.MessageBoxUp = 0;
    EXPECT_TRUE(seen.captions.isEmpty()) << seen.captions.join('|').toStdString();
    ASSERT_EQ(p.PlayerName, "Casey");
    EXPECT_EQ(d.DealPending, 0) << "her deal is still on the table";
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_EQ(testsupport::ReadAll(dir + "/casey.cvs"), "old");
    EXPECT_EQ(testsupport::ReadAll(dir + "/casey.cvk"), "old");

    const auto asked = SwitchToDana();
    EXPECT_EQ(asked.captions, QStringList{"Change Players"});
    EXPECT_EQ(p.PlayerName, "Dana");
    EXPECT_NE(testsupport::ReadAll(dir + "/casey.cvs"), "old") << "her scoreboard kept on Yes";
}

// Back at her resumed deal after a switch, the status line asks the person for what the deal
// asks of her, as it did before she left: not the setting-up line of the switch, nor nothing.
TEST_F(ChangePlayers, AResumedDealsStatusLineAsksForTheNextMove)
{
    auto& d = game::Deal;
    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 3);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.StatusText.toStdString(), "Play a card.");
    SwitchToDana();
    ASSERT_EQ(prefs::Prefs.PlayerName, "Dana");
    window::Main.PendingPlayerName = "Casey";
    testsupport::PressFirstButtons([] { game::ChangePlayers(100); });
    ASSERT_EQ(prefs::Prefs.PlayerName, "Casey");
    ASSERT_EQ(d.DealPending, 0) << "her deal did not resume";
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(d.StatusText.toStdString(), "Play a card.");
}

// The card a player took last from the stock is marked again when her deal comes back on a
// switch; the outgoing player's mark, on a slot of another hand, does not come along.
TEST_F(ChangePlayers, AResumedDealMarksTheCardItsPlayerTookLast)
{
    auto& d = game::Deal;
    const auto marked = [&] { return d.NewCardMark && d.NewCardSlot > 0 ? d.PlayerHand[d.NewCardSlot] : qint16(0); };
    prefs::Prefs.PlayerName = "Dana";
    PlayMoves(77, 2);
    const qint16 danaTook = marked();
    ASSERT_NE(danaTook, 0) << "Dana took no card from the stock";
    const qint16 danaSlot = d.NewCardSlot;
    game::WriteBackup(1);

    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 4);
    ASSERT_NE(marked(), 0) << "Casey took no card from the stock";
    ASSERT_NE(d.NewCardSlot, danaSlot) << "the two marks must stand on different slots to tell them apart";
    SwitchToDana();
    ASSERT_EQ(prefs::Prefs.PlayerName, "Dana");
    ASSERT_EQ(d.DealPending, 0) << "her deal did not resume";
    EXPECT_EQ(marked(), danaTook);
}

// When the table goes to another player the computer says goodbye to the outgoing one first,
// before the incoming player's own speech settings come in.
TEST_F(ChangePlayers, TheComputerSaysGoodbyeToTheOutgoingPlayer)
{
    prefs::Prefs.PlayerName = "Casey";
    PlayMoves(88, 1);
    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 1;                      // the terse wordings
    shell::App.SoundAvailable = -1;
    QStringList said;
    {
        testsupport::SpeechLines lines;
        SwitchToDana();
        said = lines.Said();
    }
    EXPECT_EQ(prefs::Prefs.PlayerName, "Dana");
    EXPECT_EQ(said.join('|').toStdString(), "1:Take care ");
}

// What the table shows once it has been handed over, as one line: the lines said, the boxes, the
// menus told (the commands that need a deal on or off, the Player menu, the toolbar), whether the
// start button waits, the deal on the table and the two players' game files.
struct Handover {
    const char* name;
    int mode;              // 100 the Player menu, 3 back from automatic play, 2 to it
    bool incomingGame;     // the incoming player (Dana, or Casey again for mode 3) has a game file
    bool startWaiting;     // the start button waited as the table was handed over
    const char* outcome;
};

class HandoverTable : public ChangePlayers, public ::testing::WithParamInterface<Handover> {};

TEST_P(HandoverTable, TheTableShowsTheIncomingPlayersGameOrAFreshStart)
{
    const Handover h = GetParam();
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    qint16 incomingPlayed = -1;
    if (h.incomingGame) {
        // The incoming player's game: Dana's, or Casey's own kept as automatic play began.
        p.PlayerName = h.mode == 100 ? "Dana" : "Casey";
        PlayMoves(77, 2);
        game::WriteBackup(1);
        incomingPlayed = d.PlayedCount;
    } else {
        QFile::remove(shell::App.DataFolder + "/casey.cvk");
    }
    p.PlayerName = "Casey";
    // On the table: Casey's own deal before the Player menu, else the automatic player's.
    strategy::Auto.AutoPlayActive = h.mode == 100 ? 0 : -1;
    PlayMoves(88, 1);
    strategy::Auto.AutoPlayActive = h.mode == 2 ? -1 : 0;
    table::Services.WaitingForStart = h.startWaiting ? -1 : 0;
    // The automatic player deals whether or not the person has deals start by themselves.
    if (h.mode == 2)
        p.AutoStart = 0;

    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 1;                      // the terse wordings
    shell::App.SoundAvailable = -1;
    QStringList told;
    game::Neighbours.StartMenusEnabled = [&](bool on) { told << (on ? "deal commands on" : "deal commands off"); };
    game::Neighbours.SetPlayerMenu = [&] { told << "player menu"; };
    game::Neighbours.LoadToolBar = [&] { told << "toolbar"; };
    game::Neighbours.RecoverBar = [&] { told << "bar arrangement"; };
    testsupport::SeenBoxes seen;
    QStringList said;
    {
        testsupport::SpeechLines lines;
        if (h.mode == 100)
            seen = SwitchToDana();
        else
            seen = testsupport::PressFirstButtons([&] { game::ChangePlayers(h.mode); });
        said = lines.Said();
    }
    game::Neighbours = {};
    strategy::Auto.AutoPlayActive = 0;

    QString deal = "none";
    if (!d.DealPending && d.PlayStatus == game::kPersonPlays)
        deal = QString("person to play, hands %1:%2, %3")
                   .arg(d.PlayerLiveCount).arg(d.OpponentLiveCount)
                   .arg(d.PlayedCount == incomingPlayed ? "the saved deal" : "a fresh deal");
    const QString got = QString("said %1 | boxes %2 | %3 | start %4 | deal %5 | files casey %6 dana %7")
                            .arg(said.join(','), seen.captions.join(','), told.join(','))
                            .arg(table::Services.WaitingForStart ? "waits" : "no")
                            .arg(deal)
                            .arg(QFile::exists(shell::App.DataFolder + "/casey.cvk") ? "kept" : "none")
                            .arg(QFile::exists(shell::App.DataFolder + "/dana.cvk") ? "kept" : "none");
    EXPECT_EQ(got.toStdString(), h.outcome);
}

INSTANTIATE_TEST_SUITE_P(Modes, HandoverTable, ::testing::Values(
    Handover{"DanasGameResumes", 100, true, false, "said 1:Take care  | boxes  | player menu,toolbar,deal commands on | start no | deal person to play, hands 13:13, the saved deal | files casey kept dana kept"},
    Handover{"DanaWithoutAGameWaitsForTheStart", 100, false, false, "said 1:Take care  | boxes  | player menu,toolbar | start waits | deal none | files casey kept dana none"},
    Handover{"BackFromAutomaticPlayToTheKeptGame", 3, true, false, "said 0:Resuming  | boxes  | deal commands on | start no | deal person to play, hands 13:13, the saved deal | files casey kept dana none"},
    Handover{"BackFromAutomaticPlayWithoutAGameToTheStartButton", 3, false, true, "said  | boxes  | deal commands on | start waits | deal none | files casey none dana none"},
    Handover{"BackFromAutomaticPlayWithoutAGameToAFreshDeal", 3, false, false, "said 1:You start  | boxes  | deal commands on,deal commands on | start no | deal person to play, hands 13:13, a fresh deal | files casey kept dana none"},
    Handover{"ToAutomaticPlayAFreshDeal", 2, false, true, "said 1:You start  | boxes  | deal commands on | start no | deal person to play, hands 13:13, a fresh deal | files casey none dana none"}),
    [](const auto& info) { return std::string(info.param.name); });

// A game resumed on a table that has dealt nothing since the program started puts the pointer where
// a new deal puts it for the person's first card: just before the hand.
TEST_F(ChangePlayers, AGameResumedBeforeAnyDealPutsThePointerWhereANewDealDoes)
{
    const gametest::ShownMainWindow shown;
    const QPoint parked = shown.parked;
    if (!shown.ParkPointer())
        GTEST_SKIP() << "this platform does not move the pointer";
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.NoAnimation = -1;
    p.AutoMouse = -1;
    p.PlayerName = "Dana";
    PlayMoves(77, 2);
    game::WriteBackup(1);
    prefs::SaveOptions(); // Dana's preferences come in with her

    // The program as it starts: nothing dealt, Casey's name kept from the last run.
    game::Game = game::GameState{};
    p.PlayerName = "Casey";
    QCursor::setPos(parked);
    SwitchToDana();
    ASSERT_EQ(p.AutoMouse, -1);
    ASSERT_EQ(p.AutoStart, -1);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.PlayerLiveCount, 13);
    const QPoint resumed = QCursor::pos();
    EXPECT_NE(resumed, parked);

    // A new deal of thirteen cards, the person to lead or to answer the computer's lead.
    QCursor::setPos(parked);
    d.DealSeed = 78;
    game::InitiateRedeal(false);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(resumed, QCursor::pos()) << "the resumed game's pointer rests at " << resumed.x() << "," << resumed.y();
    EXPECT_EQ(shell::App.FaultCount, 0);
}

} // namespace
