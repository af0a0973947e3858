// The person's road out of the program: the save question and the confirmation can call the
// ending off, and the forced end asks nothing and still marks a clean exit.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/lent.h"
#include "tests/support/readonly.h"
#include "tests/support/speechlines.h"

#include "audio/state.h"
#include "commands/gamecmds.h"
#include "commands/menus.h"
#include "commands/viewcmds.h"
#include "commands/state.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/tray.h"
#include "platform/windows.h"
#include "platform/sound.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/end.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "shell/winmin.h"
#include "strategy/lend.h"
#include "strategy/state.h"
#include "window/state.h"
#include "window/mainform.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <memory>

namespace {

class Ending : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prefs::Prefs.PlayerName = "Casey";
        scores::NewScoreboard("Casey");
    }
    // Game 1 at its third deal, two deals scored: 7-6 and then 12-3 (19-9 in all).
    static void TwoDealsScored()
    {
        auto& b = scores::Board;
        game::Deal.GameNumber = 1;
        game::Deal.RoundNumber = 3;
        game::Deal.DealSeed = 8;
        b.RoundCount = 2;
        b.RoundTable[1] = {0, 7, 6, 7, 6};
        b.RoundTable[2] = {0, 12, 3, 19, 9};
    }
    // Runs the ending, pressing the given button (1 to 4) of each of the program's boxes.
    QStringList EndPressing(int mode, int button)
    {
        const testsupport::SeenBoxes boxes = testsupport::PressButton(button - 1, [mode] { shell::EndSession(mode); });
        QStringList seen;
        for (qsizetype i = 0; i < boxes.captions.size(); ++i)
            seen << boxes.captions[i] + "|" + boxes.buttons[i];
        return seen;
    }
};

TEST_F(Ending, CancelInTheSaveQuestionKeepsTheProgramRunning)
{
    prefs::Prefs.AutoRestore = 0;
    scores::Board.ScoreboardOutdated = -1;
    const QStringList seen = EndPressing(4, 3);
    EXPECT_EQ(seen, QStringList("Exit Corvane Duel|Yes,No,Cancel"));
    EXPECT_TRUE(shell::App.SessionKept);
    EXPECT_FALSE(shell::App.AccessClosed);
    EXPECT_FALSE(shell::App.EndingRequested);
    EXPECT_EQ(prefs::Prefs.PlayerName, "Casey");
}

// Exit while a spell plays in the person's place (the tray's menu still offers it): the game file
// keeps the game the spell parked (AutoStep's from its hold file), the record of the lent game
// goes, and no section of the spell's player or the tutorial's options is saved.
TEST_F(Ending, AnExitInsideASpellLeavesThePersonsParkedGame)
{
    for (const testsupport::LentSpell& r : testsupport::kLentSpells) {
        SCOPED_TRACE(r.what);
        SetUp();
        QFile::remove(platform::RegistryFile());
        platform::RegForgetCache();
        testsupport::WriteLentFiles("Casey");
        prefs::Prefs.AutoRestore = -1;
        game::Deal.DealPending = 0;
        testsupport::PlaySpellOver(r, "Casey");
        EndPressing(4, 1);
        EXPECT_EQ(testsupport::ReadAll(testsupport::LentGameFile("Casey")), r.after);
        EXPECT_TRUE(testsupport::StoreKeepsNothingOfTheSpell(r, "Casey"));
        strategy::Auto = strategy::AutoState{};
    }
    QFile::remove(testsupport::LentGameFile("Casey"));
    QFile::remove(testsupport::LentHoldFile("Casey"));
}

TEST_F(Ending, NoToTheConfirmationKeepsTheProgramRunning)
{
    prefs::Prefs.AutoRestore = -1;
    game::Deal.TerminateAfterGame = -1;
    const QStringList seen = EndPressing(4, 2);
    EXPECT_EQ(seen, QStringList("Exit Corvane Duel|Yes,No"));
    EXPECT_TRUE(shell::App.SessionKept);
    EXPECT_FALSE(shell::App.EndingRequested);
    EXPECT_FALSE(game::Deal.TerminateAfterGame);
}

// Where the save question was asked, its answer is the exit's only question: no confirmation
// follows it, whether the scoreboard is saved or not.
TEST_F(Ending, TheSaveQuestionIsTheExitsOnlyQuestion)
{
    for (const int button : {1, 2}) {
        SCOPED_TRACE(button);
        SetUp();
        prefs::Prefs.AutoRestore = 0;
        prefs::Prefs.NoRUSure = 0;
        scores::Board.ScoreboardOutdated = -1;
        const QStringList seen = EndPressing(4, button);
        EXPECT_EQ(seen, QStringList("Exit Corvane Duel|Yes,No,Cancel"));
        EXPECT_TRUE(shell::App.EndingRequested);
    }
}

// An exit put off at the end of a game offers to finish the next deal quickly first.
TEST_F(Ending, AnExitPutOffAtTheEndOfAGameOffersExitSleep)
{
    struct Row {
        const char* name;
        int button;
        qint16 finishQuickly;
    };
    const Row rows[] = {
        {"Exit/Sleep", 2, -1},
        {"No", 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        prefs::Prefs.AutoRestore = -1;
        prefs::Prefs.NoAnimation = 0;
        commands::Menus.MenuItems.menuTerminate = true;
        game::Deal.TerminateAfterGame = -1;
        const QStringList seen = EndPressing(4, r.button);
        EXPECT_EQ(seen, QStringList("Terminate Corvane Duel?|Terminate,Exit/Sleep,No"));
        EXPECT_EQ(game::Deal.FinishDealQuickly, r.finishQuickly);
        EXPECT_EQ(prefs::Prefs.NoAnimation, r.finishQuickly);
        EXPECT_FALSE(game::Deal.TerminateAfterGame);
        EXPECT_FALSE(shell::App.EndingRequested);
        EXPECT_FALSE(shell::App.AccessClosed);
    }
}

// "Exit/Sleep" at the end of a game: the next deal is dealt quickly, the program goes to sleep
// at the person's turn, and from then on the deals are the person's own again: their start
// reminders, one sleep only, and the sleep's question.
TEST_F(Ending, ExitSleepPutsTheExitOffForOneDealOnly)
{
    qint64 now = 1000;
    platform::SetClockForTests([&] { return now += 1000; }); // every pause ends at once
    auto clock = qScopeGuard([] { platform::SetClockForTests({}); });
    game::Neighbours.EndSession = [](int mode) { shell::EndSession(mode); };
    int sleeps = 0;
    game::Neighbours.ClickmenuQuit = [&] { ++sleeps; };
    auto& p = prefs::Prefs;
    p.AutoRestore = -1;
    p.AutoStart = -1;
    p.NoStartReminder = 0;
    p.NoRUSure = 0;
    p.ExitMode = 1;
    commands::Menus.MenuItems.menuTerminate = true;
    auto& d = game::Deal;
    d.DealSeed = 8;
    d.GameNumber = 3;
    d.RoundNumber = 4;
    d.PlayerRoundPoints = 7;
    d.OpponentRoundPoints = 6;
    d.PlayerGameTotal = 45;
    QStringList seen;
    auto answer = [&](QWidget* w) {
        if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
            seen << endOfDeal->windowTitle();
            endOfDeal->Command1->click();
            return true;
        }
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        const QString title = box->windowTitle();
        seen << title;
        // "No" to another game and to the sleep's question, "Exit/Sleep" in the exit's.
        const bool second = title.startsWith("END OF GAME") || title.startsWith("Terminate") || title == "Exit and Sleep";
        box->Command1[second ? 1 : 0]->click();
        return true;
    };

    testsupport::WithModalDriver(answer, [] { game::EndRound(false); });
    EXPECT_EQ(seen.join('|').toStdString(), "End Of Round  4|END OF GAME  3|Terminate Corvane Duel?")
        << "the quick deal comes without a reminder";
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(shell::App.NestedWindowOpen, 0) << "a box answered now puts the pointer back";

    // The end of the next deal, which does not end the game.
    seen.clear();
    d.PlayerRoundPoints = 3;
    d.OpponentRoundPoints = 2;
    testsupport::WithModalDriver(answer, [] { game::EndRound(false); });
    EXPECT_EQ(sleeps, 1) << "no second sleep";
    EXPECT_EQ(seen.join('|').toStdString(), "End Of Round  1|Game 4 - Round 2");

    // A sleep asked for later asks first.
    seen.clear();
    bool slept = true;
    testsupport::WithModalDriver(answer, [&] { slept = shell::SleepExit(); });
    EXPECT_EQ(seen.join('|').toStdString(), "Exit and Sleep");
    EXPECT_FALSE(slept);
}

TEST_F(Ending, TheForcedEndAsksNothingAndMarksACleanExit)
{
    prefs::Prefs.AutoRestore = 0;
    scores::Board.ScoreboardOutdated = -1;
    prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, 0, 99);
    const QStringList seen = EndPressing(999, 1);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(shell::App.SessionKept);
    EXPECT_TRUE(shell::App.EndingRequested);
    EXPECT_EQ(prefs::IniReadInteger(prefs::kProduct, prefs::kLastExitOK, 0), -1);
    // The game-records file of the run is gone.
    EXPECT_FALSE(QFile::exists(shell::App.MakerFolder + "/Corvane Duel.tmp"));
}

// The forced end comes when a scoreboard cannot be read, perhaps half-way through a switch of
// players: the saved game on disk is left byte for byte, whether the player keeps games or not.
// The person's own end, for contrast, keeps the deal on the table or drops the file.
TEST_F(Ending, TheForcedEndLeavesTheSavedGameAsItIs)
{
    const QByteArray saved = "a game saved by an earlier run";
    const struct {
        const char* what;
        int mode;
        bool autoRestore;
        bool dealOnTable;
        const char* after; // the game file's bytes after the end; "" for none
    } rows[] = {
        {"forced, games not kept", 999, false, false, "a game saved by an earlier run"},
        {"forced, games kept, a deal on the table", 999, true, true, "a game saved by an earlier run"},
        {"forced, games kept, no deal on the table", 999, true, false, "a game saved by an earlier run"},
        {"the person's end, games not kept", 4, false, true, ""},
        {"the person's end, games kept, no deal on the table", 4, true, false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        testsupport::ResetProgramState();
        prefs::Prefs.PlayerName = "Casey";
        scores::NewScoreboard("Casey");
        prefs::Prefs.AutoRestore = r.autoRestore ? -1 : 0;
        prefs::Prefs.NoRUSure = -1;
        game::Deal.DealPending = r.dealOnTable ? 0 : -1;
        const QString gameFile = scores::GameInProgressPath("Casey");
        testsupport::WriteAll(gameFile, saved);
        const QStringList seen = EndPressing(r.mode, 1);
        EXPECT_TRUE(shell::App.EndingRequested);
        if (r.mode == 999)
            EXPECT_TRUE(seen.isEmpty()) << seen.join("|").toStdString();
        EXPECT_EQ(QFile::exists(gameFile) ? testsupport::ReadAll(gameFile) : QByteArray(), QByteArray(r.after));
        QFile::remove(gameFile);
    }
}

TEST_F(Ending, ThePersonsEndKeepsTheDealOnTheTable)
{
    prefs::Prefs.AutoRestore = -1;
    prefs::Prefs.NoRUSure = -1;
    game::Deal.DealPending = 0;
    const QString gameFile = scores::GameInProgressPath("Casey");
    testsupport::WriteAll(gameFile, "a game saved by an earlier run");
    EndPressing(4, 1);
    const QByteArray after = testsupport::ReadAll(gameFile);
    EXPECT_FALSE(after.isEmpty());
    EXPECT_NE(after, QByteArray("a game saved by an earlier run"));
}

// A switch to another game says where it goes as the program ends; the forced end, which follows
// a scoreboard that could not be read, says nothing of a switch.
TEST_F(Ending, TheSwitchingEndSaysWhichGameComesNext)
{
    const struct {
        const char* what;
        int mode;
        bool announced;
    } rows[] = {{"the person's switch", 4, true}, {"the forced end", 999, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        testsupport::ResetProgramState();
        prefs::Prefs.PlayerName = "Casey";
        scores::NewScoreboard("Casey");
        prefs::Prefs.NoRUSure = -1;
        testsupport::SpeechOnWithTheWordLibrary();
        commands::Menus.SwitchTarget = 6;
        QStringList spoken;
        {
            testsupport::SpeechLines lines;
            EndPressing(r.mode, 1);
            spoken = lines.Logged();
        }
        EXPECT_TRUE(shell::App.EndingRequested);
        const QStringList switching = spoken.filter("Switching to");
        if (r.announced) {
            ASSERT_EQ(switching.size(), 1) << spoken.join('\n').toStdString();
            EXPECT_TRUE(switching[0].contains("\"Switching to Quillmere Hearts\"")) << switching[0].toStdString();
        } else {
            EXPECT_TRUE(switching.isEmpty()) << switching.join('\n').toStdString();
        }
    }
    commands::Menus.SwitchTarget = 0;
}

// A switch to a sibling that does not happen leaves no switch pending, so the next Exit is an
// ordinary one: refused while the menus are busy, or called off with "No".
TEST_F(Ending, ASwitchThatDoesNotHappenLeavesNoTargetPending)
{
    const struct {
        const char* what;
        bool busy;
        int button;      // pressed in each box
        int boxes;       // how many boxes were shown
        int bells;
    } cases[] = {{"menus busy", true, 1, 0, 1}, {"No to the confirmation", false, 2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        commands::Menus.MenuBusy = c.busy ? -1 : 0;
        commands::Menus.SwitchTarget = 0;
        prefs::Prefs.AutoRestore = -1;
        prefs::Prefs.NoRUSure = 0;
        prefs::Prefs.ExitMode = 0;
        const int bells = platform::WarningSoundsGiven();
        const QStringList seen =
            testsupport::PressButton(c.button - 1, [] { commands::SiblingSwitch_Click(6); }).captions;
        EXPECT_EQ(seen.size(), c.boxes) << seen.join("|").toStdString();
        if (c.boxes)
            EXPECT_EQ(seen.value(0), QString("Switch To Quillmere Hearts"));
        EXPECT_EQ(platform::WarningSoundsGiven() - bells, c.bells);
        EXPECT_EQ(commands::Menus.SwitchTarget, 0);
        EXPECT_FALSE(shell::App.EndingRequested);
    }
    commands::Menus.MenuBusy = 0;
}

// With sleep chosen for Exit, Yes to the question puts the window to sleep out of sight and keeps
// the program; No leaves the window up as it was. Neither ends the program.
TEST_F(Ending, ExitWithSleepChosenSleepsOnYesAndStaysUpOnNo)
{
    const struct {
        const char* what;
        int button;      // pressed in the question
        bool shownAfter; // the window is still up
    } rows[] = {{"Yes", 1, false}, {"No", 2, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto form = std::make_unique<window::MainForm>();
        form->show();
        window::Main.MainLoadStarted = 0; // no table is laid out here
        shell::SetTrayNID();
        auto& p = prefs::Prefs;
        p.ExitMode = 2;
        p.NoRUSure = 0;
        p.AutoRestore = 0;
        commands::Menus.MenuBusy = 0;
        commands::Menus.SwitchTarget = 0;
        const QStringList seen = testsupport::PressButton(r.button - 1, [] { commands::ClickmenuQuit(); }).captions;
        EXPECT_EQ(seen, QStringList("Exit and Sleep"));
        EXPECT_EQ(form->isVisible(), r.shownAfter);
        EXPECT_FALSE(shell::App.EndingRequested);
        EXPECT_FALSE(shell::App.AccessClosed);
        platform::Shell_NotifyIcon(platform::NIM_DELETE, shell::App.TrayIconData);
    }
}

// Switch and sleep: the window goes to sleep only once the sibling it started shows its window, so
// the person never faces an empty desktop; a sibling that cannot start keeps nobody waiting for a
// window that will never come.
TEST_F(Ending, SwitchAndSleepWaitsForTheSiblingsWindowOnlyWhenOneStarted)
{
    const struct {
        const char* what;
        bool placed;
    } rows[] = {{"the sibling starts", true}, {"no sibling to start", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString folder = testsupport::TempHome() + "/switchfolder";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        shell::App.ProgramFolder = folder;
        const QString started = folder + "/quillmere.args";
        if (r.placed) {
            QFile f(folder + "/quillmere");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The clock stands still until the sibling has started, then every reading is a millisecond
        // later; with nothing started it runs freely.
        qint64 now = 1000;
        platform::SetClockForTests([&] { return now += (!r.placed || QFile::exists(started)) ? 1 : 0; });
        auto clock = qScopeGuard([] { platform::SetClockForTests({}); });
        auto form = std::make_unique<window::MainForm>();
        form->show();
        window::Main.MainLoadStarted = 0; // no table is laid out here
        shell::SetTrayNID();
        bool seenWhileUp = false;
        platform::SetOtherWindowLister([&]() -> QList<platform::TopWindow> {
            if (!QFile::exists(started))
                return {};
            seenWhileUp = seenWhileUp || form->isVisible();
            return {{7, "Quillmere Hearts by Pellmoor Games", true}};
        });
        auto lister = qScopeGuard([] { platform::SetOtherWindowLister({}); });
        auto& p = prefs::Prefs;
        p.ExitMode = 2;
        p.NoRUSure = -1;
        p.AutoRestore = 0;
        commands::Menus.MenuBusy = 0;
        const qint64 before = now;
        commands::SiblingSwitch_Click(6);
        EXPECT_FALSE(form->isVisible()) << "asleep";
        EXPECT_FALSE(shell::App.EndingRequested);
        if (r.placed) {
            EXPECT_TRUE(seenWhileUp) << "the window slept before the sibling's window came";
        } else {
            EXPECT_LT(now - before, shell::kLinkedProgramWaitMs) << "waited for a sibling that never started";
        }
        EXPECT_EQ(commands::Menus.SwitchTarget, 0);
        platform::Shell_NotifyIcon(platform::NIM_DELETE, shell::App.TrayIconData);
    }
}

// Save Scoreboard into a data folder that cannot be written says the scoreboard was not saved,
// naming the file, and leaves the scoreboard to be saved later; no report of a fault.
TEST_F(Ending, SaveScoreboardThatCannotBeWrittenSaysSo)
{
    TwoDealsScored();
    const QString board = scores::ScoreboardPath("Casey");
    const QByteArray before = testsupport::ReadAll(board);
    testsupport::SeenBoxes seen;
    {
        testsupport::ReadOnlyPath guard(shell::App.DataFolder);
        ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
        seen = testsupport::PressFirstButtons([] { commands::ClickmenuSaveScoreboard(); });
    }
    ASSERT_EQ(seen.texts.size(), 1) << seen.texts.join(" | ").toStdString();
    EXPECT_TRUE(seen.texts[0].startsWith("Scoreboard NOT saved for Casey")) << seen.texts[0].toStdString();
    EXPECT_TRUE(seen.texts[0].contains(board)) << seen.texts[0].toStdString();
    EXPECT_EQ(testsupport::ReadAll(board), before);
    EXPECT_TRUE(scores::ScoreSaveOutDated());
    EXPECT_EQ(shell::App.FaultCount, 0);
    // Once the folder can be written again the same command saves and says so.
    seen = testsupport::PressFirstButtons([] { commands::ClickmenuSaveScoreboard(); });
    EXPECT_EQ(seen.texts, QStringList({"Scoreboard saved for Casey"}));
    EXPECT_NE(testsupport::ReadAll(board), before);
}

// Save Scoreboard writes the rounds played and says so; Reset Scoreboard asks first, and only Yes
// empties the scoreboard.
TEST_F(Ending, TheScoreboardItemsSaveAndResetOnlyWhenAsked)
{
    auto& b = scores::Board;
    TwoDealsScored();
    const QString board = scores::ScoreboardPath("Casey");
    const QByteArray empty = testsupport::ReadAll(board);

    auto seen = testsupport::PressFirstButtons([] { commands::ClickmenuSaveScoreboard(); });
    EXPECT_EQ(seen.captions, QStringList({"Corvane Duel"}));
    EXPECT_EQ(seen.texts, QStringList({"Scoreboard saved for Casey"}));
    const QByteArray saved = testsupport::ReadAll(board);
    EXPECT_NE(saved, empty);
    b.RoundCount = 0;
    b.RoundTable[1] = b.RoundTable[2] = {};
    scores::LoadPlayerScoreboard();
    ASSERT_EQ(b.RoundCount, 2);
    EXPECT_EQ(b.RoundTable[1], (scores::RoundRow{0, 7, 6, 7, 6}));
    EXPECT_EQ(b.RoundTable[2], (scores::RoundRow{0, 12, 3, 19, 9}));

    // No to the reset's question keeps every round.
    seen = testsupport::PressButton(1, [] { commands::ClickmenuClearScoreboard(); });
    EXPECT_EQ(seen.captions, QStringList({"Reset Scoreboard"}));
    EXPECT_EQ(seen.texts, QStringList({"Are You Sure?"}));
    EXPECT_EQ(b.RoundCount, 2);
    EXPECT_EQ(b.RoundTable[2], (scores::RoundRow{0, 12, 3, 19, 9}));
    EXPECT_EQ(testsupport::ReadAll(board), saved);

    // Yes empties it.
    seen = testsupport::PressButton(0, [] { commands::ClickmenuClearScoreboard(); });
    EXPECT_EQ(seen.captions, QStringList({"Reset Scoreboard"}));
    EXPECT_EQ(b.RoundCount, 0);
}

// Exit ends the process once the person confirms, and only then; the tray's Terminate ends it
// without a question, even while the program is busy, and the next start finds the clean-exit
// mark. An ending that runs its course keeps the deals scored on the player's scoreboard; the
// end forced while busy leaves the saved one as it was. Each row runs in a child: exit code 7
// means the program kept running, 9 that a box came up where none may.
TEST_F(Ending, TheExitCommandsEndTheProcessOnlyWhenTheyShould)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        void (*command)();
        bool busy;  // the program is busy with something else
        int button; // the button pressed in each box; -1: no box may come up
        int code;   // the process's exit code
        qint16 mark; // the clean-exit mark left in the store (0: as it was)
        bool boardSaved; // the two deals scored are on the scoreboard on disk
    } rows[] = {
        {"Exit, No", commands::ClickmenuQuit, false, 1, 7, 0, true},
        {"Exit, Yes", commands::ClickmenuQuit, false, 0, 0, -1, true},
        {"the tray's Terminate", commands::mPopExit_Click, false, -1, 0, -1, true},
        {"the tray's Terminate while busy", commands::mPopExit_Click, true, -1, 0, -1, false},
    };
    const QString board = scores::ScoreboardPath("Casey");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        const QByteArray empty = testsupport::ReadAll(board);
        ASSERT_FALSE(empty.isEmpty());
        TwoDealsScored();
        scores::Board.ScoreboardOutdated = -1;
        prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, 0, 99);
        prefs::Prefs.AutoRestore = -1;
        prefs::Prefs.NoRUSure = 0;
        prefs::Prefs.ExitMode = 0;
        commands::Menus.MenuBusy = r.busy ? -1 : 0;
        EXPECT_EXIT(
            {
                testsupport::WithModalDriver(
                    [&](QWidget* w) {
                        auto* box = qobject_cast<shell::Dialog*>(w);
                        if (!box)
                            return false;
                        if (r.button < 0)
                            std::_Exit(9);
                        box->Command1[r.button]->click();
                        return true;
                    },
                    r.command);
                std::_Exit(shell::App.SessionKept ? 7 : 8);
            },
            ::testing::ExitedWithCode(r.code), "");
        platform::RegForgetCache();
        EXPECT_EQ(prefs::IniReadInteger(prefs::kProduct, prefs::kLastExitOK, 999), r.mark);
        EXPECT_EQ(testsupport::ReadAll(board) != empty, r.boardSaved);
    }
}

// A scoreboard reset from the menu is the player's scoreboard from then on: the end of the
// session, by Exit or by the window's close box, keeps it on disk (or asks, where the player does
// not keep games), so the old deals do not come back at the next start. A close that goes ahead
// ends the process, so those rows run in a child and the test reads the file it left.
TEST_F(Ending, AResetScoreboardIsKeptAtTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        bool autoRestore;
        bool closeBox;
        QStringList boxes; // at Exit, after the reset's own question; each answered Yes
    } rows[] = {
        {"Exit, games kept", true, false, {}},
        {"Exit, games not kept", false, false, {"Exit Corvane Duel|Yes,No,Cancel"}},
        {"close box, games kept", true, true, {}},
        {"close box, games not kept", false, true, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        auto& b = scores::Board;
        // Two deals on disk, read in as at a start.
        TwoDealsScored();
        scores::SaveScoreboard(1);
        scores::LoadPlayerScoreboard();
        const QString board = scores::ScoreboardPath("Casey");
        ASSERT_EQ(b.RoundCount, 2);
        ASSERT_NE(testsupport::ReadAll(board), QByteArray("-1,-1,-1,-1,-1,-1\r\n"));
        prefs::Prefs.AutoRestore = r.autoRestore ? -1 : 0;
        prefs::Prefs.NoRUSure = -1;
        testsupport::AnswerFirstButton([] { commands::ClickmenuClearScoreboard(); });
        if (r.closeBox) {
            window::MainForm form;
            EXPECT_EXIT(testsupport::AnswerFirstButton([&] { form.Form_QueryUnload(window::kClosedByPerson); }),
                        ::testing::ExitedWithCode(0), "");
        } else {
            EXPECT_EQ(EndPressing(4, 1), r.boxes);
        }
        // Only the empty scoreboard's line is left on disk.
        EXPECT_EQ(testsupport::ReadAll(board), QByteArray("-1,-1,-1,-1,-1,-1\r\n"));
    }
}

} // namespace
