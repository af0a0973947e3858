// Automatic play through its real commands: AutoPlay chosen in the player window and run
// quickly and quietly for whole games with the invariants checked between moves; AutoStep
// stepped by its status-bar controls and left "As Was" or "As Is"; the online loop.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/lent.h"
#include "tests/support/pixels.h"
#include "tests/support/readonly.h"
#include "tests/support/table.h"
#include "scores/scoreboard.h"

#include "cards/services.h"
#include "commands/assist.h"
#include "commands/gamecmds.h"
#include "commands/menus.h"
#include "commands/toolbar.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/neighbours.h"
#include "scores/records.h"
#include "scores/state.h"
#include "scores/switchform.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/autoplay.h"
#include "strategy/lend.h"
#include "strategy/state.h"
#include "table/apbuttons.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <functional>
#include <set>
#include <ostream>
#include <random>

namespace {

using testsupport::ProgramTest;

class AutoPlayTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::SetClockForTests([this] { return now += 1000; });
        auto& p = prefs::Prefs;
        p.AutoStart = -1;
        p.NoStartReminder = -1;
        p.PlayerName = "Ada";
        // The player window is the one start-up puts behind this door.
        scores::Neighbours.ShowSwitchForm = [] { scores::ShowSwitchForm(); };
    }
    void TearDown() override
    {
        scores::Neighbours.ShowSwitchForm = nullptr;
        platform::SetClockForTests({});
    }
    qint64 now = 1000;
};

// Under the standard rules a trick of the second half scores one point, and a game's total is
// the sum of its finished deals.
::testing::AssertionResult ScoresAddUp()
{
    const auto& d = game::Deal;
    const int tricks = d.PlayedCount / 2;
    const int secondHalf = d.Phase == 2 ? tricks - 13 : 0;
    if (d.PlayerRoundPoints + d.OpponentRoundPoints != secondHalf)
        return ::testing::AssertionFailure() << "deal points " << d.PlayerRoundPoints << "+" << d.OpponentRoundPoints
                                             << " after " << tricks << " tricks";
    int person = 0, computer = 0;
    for (int row = 1; row < d.RoundNumber && row <= scores::kRoundRows; ++row) {
        person += scores::Board.RoundTable[row][3];
        computer += scores::Board.RoundTable[row][4];
    }
    if (person != d.PlayerGameTotal || computer != d.OpponentGameTotal)
        return ::testing::AssertionFailure() << "game totals " << d.PlayerGameTotal << ":" << d.OpponentGameTotal
                                             << ", deals add to " << person << ":" << computer;
    return ::testing::AssertionSuccess();
}

// Answers the player window as a person choosing an automatic player and its two boxes, and
// every box of the program with its first button; keeps the boxes' texts.
struct Answers {
    int skill = 5;
    bool quickly = true, quietly = true, cancel = false;
    QStringList texts;
    QStringList buttons; // the second button of each box, where there is one
    QList<bool> firstIsDefault; // Enter answers each box with its first button
    QString noTo;               // a box with this text is answered with its second button
    bool operator()(QWidget* w)
    {
        if (auto* f = dynamic_cast<scores::SwitchForm*>(w)) {
            if (cancel) {
                f->cmdCancel->click();
                return true;
            }
            f->Option1[skill]->click();
            f->chkFastAutoDisplay->setChecked(quickly);
            f->chkQuietAutoDisplay->setChecked(quietly);
            f->cmdOK->click();
            return true;
        }
        if (auto* box = qobject_cast<shell::Dialog*>(w)) {
            texts << testsupport::BoxText(box);
            buttons << (box->Command1[1]->isVisible() ? box->Command1[1]->text() : QString());
            firstIsDefault << box->Command1[0]->isDefault();
            if (!noTo.isEmpty() && texts.back().startsWith(noTo))
                box->Command1[1]->click();
            else
                box->Command1[0]->click();
            return true;
        }
        return false;
    }
};

// Starts the quick spell through the player window and presses Stop at the first pass of the play
// loop's event pump that finds the person to play, after `atStop`; whether Stop was pressed.
bool StopTheSpellAtThePersonsFirstTurn(const std::function<void()>& atStop = {})
{
    bool stopped = false;
    QTimer watch; // runs at every pass of the play loop's event pump
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!strategy::Auto.AutoPlayActive || stopped || game::Deal.PlayStatus != game::kPersonPlays)
            return;
        if (atStop)
            atStop();
        stopped = true;
        table::ProcessAPButton(3, 1);
    });
    Answers answers;
    watch.start();
    testsupport::WithModalDriver(std::ref(answers), [] { commands::StartAutomaticPlay(true, false); });
    watch.stop();
    return stopped;
}

TEST_F(AutoPlayTest, QuicklyAndQuietlyWholeGamesKeepTheRulesAndGiveThePersonBackHisGame)
{
    const int games = qEnvironmentVariableIntValue("CORVANE_AUTOPLAY_GAMES") > 0
                          ? qEnvironmentVariableIntValue("CORVANE_AUTOPLAY_GAMES") : 200;
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    auto& a = strategy::Auto;
    // The person's own display settings, all on: each must come back as it was.
    p.QuickDisplay = -1;
    p.NoAnimation = -1;
    p.QuickDeal = -1;
    p.AutoPlaySpeed = 1400;

    int checks = 0;
    int lastGame = 0;
    bool stopped = false;
    int decided = 0;
    QString failure;
    QTimer watch; // runs at every pass of the play loop's event pump
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!a.AutoPlayActive || stopped)
            return;
        // Between moves: the person to play and every finished trick counted. (The flow also
        // pumps inside a move, while it waits for silence.)
        if (d.PlayStatus == game::kPersonPlays && d.TrickNumber == d.PlayedCount / 2 + 1 && d.PlayedCount < 52) {
            if (const auto r = testsupport::PackIsWhole(); !r)
                failure = QString("%1, game %2 deal %3").arg(r.message()).arg(d.GameNumber).arg(d.RoundNumber);
            else if (const auto s = ScoresAddUp(); !s)
                failure = s.message();
            else if (p.PlayerName != "Master" || !p.QuickDisplay || !p.NoAnimation || !p.QuickDeal || p.AutoPlaySpeed != 0)
                failure = "the spell's settings are not in force";
            ++checks;
            lastGame = d.GameNumber;
        }
        if (shell::App.FaultCount != 0)
            failure = "a fault was reported";
        // The Stop control, pressed once: after enough games, or at the first fault.
        if (d.GameNumber > games || !failure.isEmpty()) {
            stopped = true;
            decided = scores::Board.GamesWon + scores::Board.GamesLost;
            table::ProcessAPButton(3, 1);
        }
    });

    Answers answers;
    watch.start();
    testsupport::WithModalDriver(std::ref(answers), [] { commands::StartAutomaticPlay(true, false); });
    watch.stop();

    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The Stop lands at the first pass of the event pump in the game after the last: that pass
    // may already find the person to play in it.
    EXPECT_GE(lastGame, games) << "the games were not all played";
    EXPECT_LE(lastGame, games + 1);
    EXPECT_GT(checks, games * 13);
    // Games won and lost by the automatic player: all but the rare tie.
    EXPECT_LE(decided, games);
    EXPECT_GE(decided, games * 9 / 10);
    EXPECT_EQ(shell::App.FaultCount, 0);
    EXPECT_EQ(a.AutoPlayActive, 0);
    EXPECT_EQ(a.AutoPlayMode, 0);
    EXPECT_EQ(d.MustWait, 0);
    // The start button did not wait before, so it does not wait after: the person plays on.
    EXPECT_EQ(table::Services.WaitingForStart, 0);
    // The person's name and display settings come back.
    EXPECT_EQ(p.PlayerName, "Ada");
    EXPECT_EQ(p.QuickDisplay, -1);
    EXPECT_EQ(p.NoAnimation, -1);
    EXPECT_EQ(p.QuickDeal, -1);
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_EQ(answers.texts.last(), "Finished.  Resume your game.");
    EXPECT_EQ(answers.buttons.last(), "Results") << "more than one game was played";
}

TEST_F(AutoPlayTest, CancellingThePlayerWindowStartsNothing)
{
    auto& d = game::Deal;
    const game::DealState before = d;
    Answers answers;
    answers.cancel = true;
    testsupport::WithModalDriver(std::ref(answers), [] { commands::StartAutomaticPlay(true, false); });
    EXPECT_EQ(strategy::Auto.AutoPlayActive, 0);
    EXPECT_EQ(strategy::Auto.AutoPlayRequested, 0);
    EXPECT_EQ(prefs::Prefs.PlayerName, "Ada");
    EXPECT_EQ(d.MustWait, 0);
    EXPECT_EQ(d.GameNumber, before.GameNumber);
    EXPECT_TRUE(answers.texts.isEmpty()) << "no box after a cancelled choice";
}

// A quick spell turns the quick display, the quick deal and "no animation" on for itself; a
// person who had them off finds them off again once it is stopped.
TEST_F(AutoPlayTest, AQuickSpellGivesBackDisplaySettingsThePersonHadOff)
{
    auto& p = prefs::Prefs;
    auto& a = strategy::Auto;
    p.QuickDisplay = 0;
    p.NoAnimation = 0;
    p.QuickDeal = 0;
    bool inForce = false;
    ASSERT_TRUE(StopTheSpellAtThePersonsFirstTurn([&] { inForce = p.QuickDisplay && p.NoAnimation && p.QuickDeal; }))
        << "the spell played and was stopped";
    EXPECT_TRUE(inForce) << "the quick spell's own settings were in force while it played";
    EXPECT_EQ(a.AutoPlayActive, 0);
    EXPECT_EQ(p.QuickDisplay, 0);
    EXPECT_EQ(p.NoAnimation, 0);
    EXPECT_EQ(p.QuickDeal, 0);
}

// The automatic player keeps its games on a score sheet of its own: once it is stopped the person's
// own record is back, so the person's next save writes the person's games and deals, not its.
TEST_F(AutoPlayTest, ThePersonsOwnScoreboardIsBackAfterTheSpell)
{
    const QString file = scores::ScoreboardPath("Ada");
    QFile::remove(scores::GameInProgressPath("Ada"));
    // Two games and three deals of the game in progress.
    testsupport::WriteAll(file, "52,31,3,90,64,41\r\n"
                                "0,0,5,11000,50,50\r\n"
                                "-1,-1,-1,-1,-1,-2\r\n"
                                "52,1234567890,4,12000,3,1\r\n"
                                "52,1234567890,2,12001,2,2\r\n"
                                "52,1234567890,5,40000,0,4\r\n");
    scores::LoadPlayerScoreboard();
    ASSERT_EQ(scores::Board.GamesWon + scores::Board.GamesLost, 2);
    scores::SaveScoreboard(1);
    const QByteArray before = testsupport::ReadAll(file);

    ASSERT_TRUE(StopTheSpellAtThePersonsFirstTurn()) << "the spell played and was stopped";
    ASSERT_EQ(prefs::Prefs.PlayerName, "Ada");

    QFile::remove(file);
    scores::SaveScoreboard(1);
    EXPECT_EQ(testsupport::ReadAll(file), before);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

// Before automatic play takes the table, a scoreboard with unsaved deals is offered for saving;
// a person who keeps games automatically is not asked, nor is one whose scoreboard is saved.
// A game file left from before goes unless the person keeps games and a deal is under way.
TEST_F(AutoPlayTest, AnUnsavedScoreboardIsOfferedForSavingUnlessGamesAreKept)
{
    const struct {
        const char* name;
        bool outdated;
        qint16 autoRestore;
        qint16 dealPending;
        QStringList boxes;
        bool gameFileStays;
    } cases[] = {
        {"unsaved, asked", true, 0, 0, {"Save updated scoreboard for Ada?"}, false},
        {"unsaved, games kept", true, -1, 0, {}, true},
        {"saved", false, 0, 0, {}, false},
        {"saved, games kept, between deals", false, -1, -1, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scores::Board.ScoreboardOutdated = c.outdated ? -1 : 0;
        prefs::Prefs.AutoRestore = c.autoRestore;
        game::Deal.DealPending = c.dealPending;
        const QString gameFile = scores::GameInProgressPath("Ada");
        QDir().mkpath(QFileInfo(gameFile).absolutePath());
        {
            QFile f(gameFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("left from before\r\n");
        }
        Answers answers;
        answers.cancel = true;
        testsupport::WithModalDriver(std::ref(answers), [] { commands::StartAutomaticPlay(true, false); });
        EXPECT_EQ(answers.texts, c.boxes);
        EXPECT_EQ(answers.firstIsDefault, QList<bool>(c.boxes.size(), true)) << "Enter saves";
        EXPECT_EQ(strategy::Auto.AutoPlayActive, 0);
        EXPECT_EQ(QFile::exists(gameFile), c.gameFileStays);
        QFile written(gameFile);
        if (c.gameFileStays && written.open(QIODevice::ReadOnly))
            EXPECT_NE(written.readAll(), QByteArray("left from before\r\n")) << "the game under way is kept";
        written.close();
        QFile::remove(gameFile);
    }
}

// A new deal with two of the person's cards played, the first each time that the rules allow.
void DealAndPlayTwoCards()
{
    game::NewDeal();
    for (int move = 0; move < 2; ++move) {
        qint16 slot = 1;
        while (slot < game::Deal.HandCount[1] && game::PlayRefusal(game::kPerson, slot) != 0)
            ++slot;
        game::Deal.SelectedHandPosition = slot;
        game::PlayerDiscard();
    }
}

// What the person finds after a quick spell of automatic play, for each answer to the question
// about the unsaved deal (or none asked, when games are kept): the scores on the sheet, the
// scoreboard file and the game in progress. The spell reads the person's scoreboard back from
// disk at its end, so a deal not saved at its start would be gone; a game not kept on disk at
// its start would not resume; and nothing of the person's may go to the automatic player's files.
TEST_F(AutoPlayTest, TheSavesAroundTheSpellLeaveThePersonTheirScoresAndGame)
{
    const struct {
        const char* name;
        qint16 autoRestore;
        bool answerNo;
        bool deal4Kept;  // the unsaved deal is on the sheet and in the file afterwards
        bool gameResumes;
    } rows[] = {
        {"asked, Yes", 0, false, true, false},
        {"asked, No", 0, true, false, false},
        {"games kept, not asked", -1, false, true, true},
    };
    // Two games and three deals of the game in progress, saved.
    const QByteArray saved = "52,31,3,90,64,41\r\n"
                             "0,0,5,11000,50,50\r\n"
                             "-1,-1,-1,-1,-1,-2\r\n"
                             "52,1234567890,4,12000,3,1\r\n"
                             "52,1234567890,2,12001,2,2\r\n"
                             "52,1234567890,5,40000,0,4\r\n";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        auto& p = prefs::Prefs;
        auto& d = game::Deal;
        auto& b = scores::Board;
        const QString file = scores::ScoreboardPath("Ada");
        const QString gameFile = scores::GameInProgressPath("Ada");
        QDir(shell::App.DataFolder).removeRecursively();
        QDir().mkpath(shell::App.DataFolder);
        testsupport::WriteAll(file, saved);
        p.AutoRestore = 0; // nothing is kept on disk before the spell is asked for
        scores::LoadPlayerScoreboard();
        ASSERT_EQ(b.RoundCount, 3);

        // A fourth deal ended and is on the sheet, not yet saved; the fifth is under way.
        b.RoundCount = 4;
        b.RoundTable[4] = {0, 5, 40001, 7, 3};
        d.RoundNumber = 5;
        d.PlayerGameTotal = qint16(d.PlayerGameTotal + 7);
        d.OpponentGameTotal = qint16(d.OpponentGameTotal + 3);
        b.ScoreboardOutdated = -1;
        d.DealSeed = 777;
        // Two of the person's cards played: a deal the spell's own first deal cannot match.
        testsupport::AnswerFirstButton(DealAndPlayTwoCards);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        ASSERT_EQ(d.RoundNumber, 5);
        ASSERT_GE(d.PlayedCount, 3);
        const qint16 playerTotal = d.PlayerGameTotal, opponentTotal = d.OpponentGameTotal;
        const qint16 played = d.PlayedCount;
        const QList<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
        p.AutoRestore = r.autoRestore;

        Answers answers;
        answers.noTo = r.answerNo ? "Save updated scoreboard for Ada?" : "";
        bool stopped = false;
        QTimer watch; // runs at every pass of the play loop's event pump
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!strategy::Auto.AutoPlayActive || stopped || d.PlayStatus != game::kPersonPlays)
                return;
            stopped = true;
            table::ProcessAPButton(3, 1);
        });
        watch.start();
        testsupport::WithModalDriver(std::ref(answers), [] { commands::StartAutomaticPlay(true, false); });
        watch.stop();
        ASSERT_TRUE(stopped) << "the spell played and was stopped";
        ASSERT_EQ(p.PlayerName, "Ada");
        EXPECT_EQ(answers.texts.filter("Save updated scoreboard").size(), r.autoRestore ? 0 : 1);

        // The sheet: the fourth deal there or gone, the totals with it.
        EXPECT_EQ(b.RoundCount, r.deal4Kept ? 4 : 3);
        if (r.deal4Kept) {
            EXPECT_EQ(b.RoundTable[4][3], 7);
            EXPECT_EQ(b.RoundTable[4][4], 3);
            EXPECT_EQ(d.PlayerGameTotal, playerTotal);
            EXPECT_EQ(d.OpponentGameTotal, opponentTotal);
        } else {
            EXPECT_EQ(d.PlayerGameTotal, playerTotal - 7);
            EXPECT_EQ(d.OpponentGameTotal, opponentTotal - 3);
        }
        // The file: the saved deals, and the fourth one only when it was saved.
        // (Each deal's line carries the pack and seed of the game at the save; its last four
        // fields are the deal's own.)
        QStringList dealsOnDisk;
        const QList<QByteArray> lines = testsupport::ReadAll(file).split('\n');
        for (qsizetype i = 3; i < lines.size(); ++i)
            if (!lines[i].trimmed().isEmpty())
                dealsOnDisk << QString::fromLatin1(lines[i].trimmed()).section(',', 2);
        QStringList expected{"4,12000,3,1", "2,12001,2,2", "5,40000,0,4"};
        if (r.deal4Kept)
            expected << "5,40001,7,3";
        EXPECT_EQ(dealsOnDisk, expected);
        EXPECT_EQ(lines.mid(0, 3), saved.split('\n').mid(0, 3)) << "the games on disk";
        // The game: the fifth deal resumes where it stood, or its file is gone.
        EXPECT_EQ(d.RoundNumber, r.deal4Kept ? 5 : 4);
        if (r.gameResumes) {
            EXPECT_EQ(d.DealPending, 0);
            EXPECT_EQ(d.PlayedCount, played);
            QList<qint16> now(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
            std::sort(now.begin(), now.end());
            QList<qint16> was = hand;
            std::sort(was.begin(), was.end());
            EXPECT_EQ(now, was);
        } else {
            EXPECT_FALSE(QFile::exists(gameFile));
        }
        // Only the person's own files in the data folder: none for the automatic player.
        QStringList files = QDir(shell::App.DataFolder).entryList(QDir::Files);
        files.removeAll(QFileInfo(gameFile).fileName());
        EXPECT_EQ(files, QStringList{QFileInfo(file).fileName()});
        EXPECT_EQ(shell::App.FaultCount, 0);
        TearDown();
    }
}

// The tutorial taken in the middle of a game and stopped at its first box: its end reads the
// person's scoreboard back, and the person finds the deals of the sheet and the game in progress
// as they were, whether the person keeps games or saved the sheet by hand.
TEST_F(AutoPlayTest, TheTutorialGivesBackTheScoresAndTheGame)
{
  // Games kept; the sheet saved by hand; deals not yet saved, which the tutorial's start saves
  // (the tutorial answers every other box itself, so it cannot ask).
  struct Row {
    qint16 keep;
    bool savedByHand;
    const char* name;
  };
  for (const Row& row : {Row{-1, false, "keeps games"}, Row{0, true, "the sheet saved by hand"},
                         Row{0, false, "unsaved deals offered for saving"}}) {
    const qint16 keep = row.keep;
    SCOPED_TRACE(row.name);
    SetUp();
    auto& p = prefs::Prefs;
    auto& d = game::Deal;
    auto& b = scores::Board;
    QDir(shell::App.DataFolder).removeRecursively();
    QDir().mkpath(shell::App.DataFolder);
    p.AutoRestore = keep;
    scores::LoadPlayerScoreboard();
    // The sheet's deal: in the third row it comes once the new deal is under way, so that nothing
    // but the tutorial's start can save it.
    const bool unsaved = !keep && !row.savedByHand;
    d.RoundNumber = 2;
    if (!unsaved)
        testsupport::FirstDealOnTheSheetOnly();
    if (row.savedByHand)
        scores::SaveScoreboard(1);
    d.DealSeed = 777;
    testsupport::AnswerFirstButton(DealAndPlayTwoCards);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    if (unsaved)
        testsupport::FirstDealOnTheSheetOnly();
    const qint16 played = d.PlayedCount;
    QList<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
    std::sort(hand.begin(), hand.end());

    QStringList texts;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            texts << testsupport::BoxText(box);
            // "Stop" where a box offers it, else the first button.
            const bool stop = box->Command1[1]->isVisible() && box->Command1[1]->text().contains("Stop");
            box->Command1[stop ? 1 : 0]->click();
            return true;
        },
        [] { commands::StartAutomaticPlay(false, true); });
    ASSERT_EQ(strategy::Auto.TutorialActive, 0) << texts.join(" | ").toStdString();
    ASSERT_EQ(p.PlayerName, "Ada");
    EXPECT_EQ(b.RoundCount, 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(d.PlayerGameTotal, 7);
    EXPECT_EQ(d.OpponentGameTotal, 3);
    EXPECT_EQ(d.DealPending, 0);
    EXPECT_EQ(d.PlayedCount, played);
    QList<qint16> now(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, hand);
    EXPECT_EQ(shell::App.FaultCount, 0);
    TearDown();
  }
}

// The tutorial deals games of its own: the person's turn files stay on disk, and Return to Turn
// lists after the tutorial what it listed before.
TEST_F(AutoPlayTest, TheTutorialLeavesThePersonsTurnsToReturnTo)
{
    auto& d = game::Deal;
    prefs::Prefs.AutoRestore = -1;
    scores::LoadPlayerScoreboard();
    d.DealSeed = 777;
    testsupport::AnswerFirstButton([] {
        game::NewDeal();
        for (int move = 0; move < 6; ++move) {
            qint16 slot = 1;
            while (slot < game::Deal.HandCount[1] && game::PlayRefusal(game::kPerson, slot) != 0)
                ++slot;
            game::Deal.SelectedHandPosition = slot;
            game::PlayerDiscard();
        }
    });
    const QDir turnData(shell::App.MakerFolder + "/Turn Data");
    const QStringList files = turnData.entryList({"*.cvt"}, QDir::Files, QDir::Name);
    const QStringList listed = game::LoadTurnReturns();
    ASSERT_GE(listed.size(), 2) << files.join(' ').toStdString();
    // The tutorial's fresh game comes from the Deal command, as in the program.
    game::Neighbours.ClickmenuDeal = [] { commands::ClickmenuDeal(); };
    const auto undoor = qScopeGuard([] { game::Neighbours.ClickmenuDeal = nullptr; });
    const qint16 dealsBefore = d.RoundNumber + 100 * d.GameNumber;
    qint16 dealtSeen = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            const bool stop = box->Command1[1]->isVisible() && box->Command1[1]->text().contains("Stop");
            if (stop && game::Deal.TrickNumber == 1)
                dealtSeen = 1; // the tutorial's own deal is under way
            box->Command1[stop ? 1 : 0]->click();
            return true;
        },
        [] { commands::StartAutomaticPlay(false, true); });
    ASSERT_EQ(strategy::Auto.TutorialActive, 0);
    ASSERT_EQ(dealtSeen, 1) << "the tutorial dealt no game of its own";
    EXPECT_EQ(d.RoundNumber + 100 * d.GameNumber, dealsBefore);
    EXPECT_EQ(turnData.entryList({"*.cvt"}, QDir::Files, QDir::Name), files);
    EXPECT_EQ(game::LoadTurnReturns(), listed);
    EXPECT_EQ(strategy::Auto.LentMode, 0);
}

// A run that died inside a spell (a kill, a power cut) left the record of the lent game: the next
// start gives AutoStep's parked game back as the game to resume, leaves the game file the tutorial
// and AutoPlay parked as it was, and forgets the record.
TEST_F(AutoPlayTest, TheNextStartGivesBackTheGameOfASpellThatDied)
{
    const QString game = testsupport::LentGameFile("Ada");
    const QString hold = testsupport::LentHoldFile("Ada");
    for (const testsupport::LentSpell& r : testsupport::kLentSpells) {
        SCOPED_TRACE(r.what);
        prefs::Prefs.AutoRestore = -1;
        testsupport::WriteLentFiles("Ada");
        strategy::Auto.SavedPlayerName = "Ada";
        strategy::LendGame(r.mode);
        strategy::Auto = strategy::AutoState{}; // the run is gone; only the store remembers
        strategy::GiveBackLeftGame();
        EXPECT_EQ(testsupport::ReadAll(game), r.after);
        EXPECT_EQ(QFile::exists(hold), r.mode != strategy::kLentToAutoStep);
        EXPECT_TRUE(testsupport::StoreKeepsNothingOfTheSpell(r, "Ada"));
    }
    QFile::remove(game);
    QFile::remove(hold);
}

// ---------------------------------------------------------------- modes x ways out

// What the person finds of their game: the deal's position and their hand.
struct Position {
    qint16 game = 0, round = 0, trick = 0, played = 0, stock = 0;
    std::vector<qint16> hand;
    bool operator==(const Position&) const = default;
};

Position PositionNow()
{
    const auto& d = game::Deal;
    Position p{d.GameNumber, d.RoundNumber, d.TrickNumber, d.PlayedCount, d.StockPosition,
               std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1])};
    std::sort(p.hand.begin(), p.hand.end());
    return p;
}

std::ostream& operator<<(std::ostream& o, const Position& p)
{
    return o << "game " << p.game << " deal " << p.round << " trick " << p.trick << " played " << p.played
             << " stock " << p.stock << " hand of " << p.hand.size();
}

enum class Mode { None, Tutorial, AutoStep, AutoPlay, Rename, Switch, Tray };
enum class WayOut { OwnEnd, CloseBox, Signal, KillAndNextStart, Exit, ReadOnly };

// One row of the generated table: a mode, a way out of it, and the moment (the person's moves
// before, the program's steps inside the mode).
struct WayOutCase {
    Mode mode;
    WayOut way;
    int movesBefore; // 2 to 5 cards of the person's
    int stepsInside; // boxes answered or steps taken before the way out
};

WayOutCase CaseOfSeed(unsigned seed)
{
    std::mt19937 draw(seed);
    WayOutCase c{};
    c.mode = Mode(draw() % 7);
    c.way = WayOut(draw() % 6);
    if (c.mode == Mode::None && c.way == WayOut::OwnEnd)
        c.way = WayOut::CloseBox; // no mode has no end of its own
    if (c.mode == Mode::Tray && c.way == WayOut::CloseBox)
        c.way = WayOut::Exit; // asleep, the window has no close box: the tray's Exit ends it
    c.movesBefore = 2 + int(draw() % 4);
    c.stepsInside = int(draw() % 3);
    return c;
}

std::string Describe(const WayOutCase& c)
{
    static const char* const modes[] = {"no mode", "the tutorial", "AutoStep", "AutoPlay", "a rename", "a switch of players", "asleep in the tray"};
    static const char* const ways[] = {"its own end", "the close box", "a signal", "a kill and the next start", "Exit",
                                       "the data folder turning read-only, then the close box"};
    return std::string(modes[int(c.mode)]) + ", " + ways[int(c.way)] + ", after " + std::to_string(c.movesBefore)
           + " moves and " + std::to_string(c.stepsInside) + " steps";
}

// A rename goes through unless the way out comes while its window stands (a signal or a kill
// before the name is given) or the folder it must write has turned read-only.
bool RenameGoesThrough(const WayOutCase& c)
{
    if (c.mode != Mode::Rename || c.way == WayOut::ReadOnly)
        return false;
    return c.way == WayOut::OwnEnd || c.way == WayOut::CloseBox || c.way == WayOut::Exit || c.stepsInside > 0;
}

class ModesAndWaysOut : public AutoPlayTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        for (const QString& folder : {shell::App.DataFolder, shell::App.MakerFolder}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder + (folder == shell::App.MakerFolder ? "/Turn Data" : ""));
        }
        prefs::Prefs.AutoRestore = -1;
        prefs::Prefs.ExitMode = 0;
        game::Neighbours.ClickmenuDeal = [] { commands::ClickmenuDeal(); };
    }
    void TearDown() override
    {
        game::Neighbours.ClickmenuDeal = nullptr;
        AutoPlayTest::TearDown();
    }

    // For the rest of this process, which the way out ends.
    static void MakeDataFolderReadOnly()
    {
        static auto* readOnly = new testsupport::ReadOnlyPath(shell::App.DataFolder);
        if (!readOnly->Ok()) {
            std::fprintf(stderr, "not read-only: %s\n", qPrintable(readOnly->Why()));
            std::_Exit(6);
        }
    }

    // The way out itself. One that ends the program ends this process; its boxes are answered
    // with their first button and written out, and an error report ends the process apart.
    static void Leave(const WayOutCase& c, window::MainForm* form)
    {
        if (c.way == WayOut::KillAndNextStart)
            std::_Exit(9); // nothing of the program runs: what is on disk is what a kill leaves
        if (c.way == WayOut::ReadOnly)
            MakeDataFolderReadOnly();
        testsupport::WithModalDriver(
            [](QWidget* w) {
                if (qobject_cast<QMessageBox*>(w)) {
                    std::fprintf(stderr, "error report: %s\n", qPrintable(w->windowTitle()));
                    std::_Exit(5);
                }
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                std::fprintf(stderr, "box: %s\n", qPrintable(testsupport::BoxText(box).replace("\r\n", " ").replace('\n', ' ')));
                box->Command1[0]->click();
                return true;
            },
            [&] {
                if (c.mode == Mode::Tray && (c.way == WayOut::Exit || c.way == WayOut::ReadOnly)) {
                    commands::mPopExit_Click(); // the tray's Exit
                } else if (c.way == WayOut::Exit) {
                    // The Game menu opened, then Exit. While a spell plays the menus are busy and
                    // Exit only rings the bell: the person then uses the close box.
                    commands::ClickmenuGame();
                    commands::ClickmenuQuit();
                    if (!strategy::Auto.AutoPlayActive)
                        std::_Exit(3);
                    std::fprintf(stderr, "exit refused while the spell plays\n");
                    form->Form_QueryUnload(window::kClosedByPerson);
                } else {
                    form->Form_QueryUnload(c.way == WayOut::Signal ? window::kClosedFromOutside : window::kClosedByPerson);
                }
            });
        std::_Exit(3); // a way out that did not end the program
    }

    // Runs the mode and leaves it the case's way. A way that ends the program ends this process.
    static void RunTheMode(const WayOutCase& c, window::MainForm* form)
    {
        auto& a = strategy::Auto;
        auto& t = table::Services;
        int steps = 0;
        bool left = false;
        const auto leave = [&] {
            if (c.way != WayOut::OwnEnd)
                Leave(c, form);
            left = true;
            table::ProcessAPButton(3, 1); // Stop
        };
        switch (c.mode) {
        case Mode::None:
            leave();
            return;
        case Mode::Tray:
            // The close box with sleeping chosen: the program goes to the tray with the game kept.
            prefs::Prefs.ExitMode = 2;
            testsupport::AnswerFirstButton([&] { form->Form_QueryUnload(window::kClosedByPerson); });
            if (!form->isMinimized()) {
                if (c.way != WayOut::OwnEnd)
                    std::_Exit(8); // the close did not put the program to sleep
                ADD_FAILURE() << "the close did not put the program to sleep";
            }
            if (c.way == WayOut::OwnEnd) {
                commands::RestoreFromTray();
                if (form->isMinimized())
                    ADD_FAILURE() << "the tray's Restore left the program asleep";
            } else
                Leave(c, form);
            return;
        case Mode::Rename:
        case Mode::Switch:
            RunAChangeOfName(c, form);
            return;
        default:
            break;
        }
        // AutoStep: its pauses, once the start message is answered; AutoPlay: the moves it makes.
        bool started = false;
        int settled = 0;
        qint16 lastPlayed = game::Deal.PlayedCount;
        QTimer stepper;
        stepper.setInterval(0);
        QObject::connect(&stepper, &QTimer::timeout, [&] {
            if (c.mode == Mode::AutoPlay) {
                if (left || !a.AutoPlayActive || !a.AutoPlayMode)
                    return;
                if (game::Deal.PlayedCount != lastPlayed) {
                    lastPlayed = game::Deal.PlayedCount;
                    ++steps;
                }
                // The way out at a pass of the play loop that finds the person's side to play.
                if (steps > 3 * c.stepsInside && game::Deal.PlayStatus == game::kPersonPlays)
                    leave();
                return;
            }
            if (c.mode != Mode::AutoStep || left || !started || !a.AutoPlayActive || a.AutoStepRunning
                || a.AutoPlayRequested != -1 || t.ButtonStates[0] != 2 || !a.AutoPlayPaused) {
                settled = 0;
                return;
            }
            if (++settled < 3)
                return;
            settled = 0;
            // The person's close waits while the computer is to play: the way out comes at a
            // pause where it would be heard.
            if (steps < c.stepsInside || game::Deal.PlayStatus == game::kComputerPlays) {
                ++steps;
                table::ProcessAPButton(2, 1); // Step
            } else {
                leave();
            }
        });
        stepper.start();
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* f = dynamic_cast<scores::SwitchForm*>(w)) {
                    // AutoPlay's player window: a skill level, quickly and quietly.
                    f->Option1[5]->click();
                    f->chkFastAutoDisplay->setChecked(true);
                    f->chkQuietAutoDisplay->setChecked(true);
                    f->cmdOK->click();
                    return true;
                }
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                const QString text = testsupport::BoxText(box);
                if (text == "Finished.  Resume your game.") {
                    // "As Was" where AutoStep asks: the person's game back as it stood.
                    box->Command1[0]->click();
                    return true;
                }
                started = true;
                if (c.mode == Mode::Tutorial && !left && !text.startsWith("Ready to start")
                    && steps++ >= c.stepsInside && game::Deal.PlayStatus != game::kComputerPlays) {
                    left = true;
                    if (c.way != WayOut::OwnEnd)
                        Leave(c, form);
                    // "Stop" where the box offers it ends the tutorial.
                    for (QPushButton* b : box->Command1)
                        if (b->isVisible() && b->text().contains("Stop")) {
                            b->click();
                            return true;
                        }
                    table::ProcessAPButton(3, 1);
                }
                box->Command1[0]->click();
                return true;
            },
            [&] { commands::StartAutomaticPlay(c.mode == Mode::AutoPlay, c.mode == Mode::Tutorial); });
        stepper.stop();
    }

    // A rename of the person to "Ann", or a switch to a new player "Bob", through the player
    // window; the way out while the window stands (a signal or a kill at the first moment) or once
    // it has done its work. A switch's own end is the switch back to the person.
    static void RunAChangeOfName(const WayOutCase& c, window::MainForm* form)
    {
        const bool rename = c.mode == Mode::Rename;
        const bool whileOpen = (c.way == WayOut::Signal || c.way == WayOut::KillAndNextStart) && c.stepsInside == 0;
        int visits = 0;
        // A press of the player window's waits for the driver's pass to end, so a box it opens is
        // answered by the driver rather than waiting inside the driver's own call.
        bool pending = false;
        bool refused = false;
        const auto press = [&](QPushButton* b) {
            pending = true;
            QTimer::singleShot(0, b, [&pending, b] {
                b->click();
                pending = false;
            });
        };
        const auto driver = [&](const QString& choose) {
            return [&, choose](QWidget* w) {
                if (auto* f = dynamic_cast<scores::SwitchForm*>(w)) {
                    if (pending)
                        return true;
                    ++visits;
                    if (whileOpen)
                        Leave(c, form);
                    if (!choose.isEmpty()) {
                        for (QRadioButton* o : f->Option1)
                            if (o->isVisible() && o->text() == choose)
                                o->click();
                        press(f->cmdOK);
                    } else if (visits == 1) {
                        // The data folder turns read-only while the window stands.
                        if (c.way == WayOut::ReadOnly)
                            MakeDataFolderReadOnly();
                        if (!rename)
                            f->cmdAdd->click();
                        f->Text1->setText(rename ? "Ann" : "Bob");
                        press(f->cmdAddOK);
                    } else if (f->Frame2->isVisible()) {
                        refused = true;
                        press(f->cmdAddCancel); // the name was refused: the window is left as it was
                    } else {
                        press(refused ? f->cmdCancel : f->cmdOK);
                    }
                    return true;
                }
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    std::fprintf(stderr, "box: %s\n", qPrintable(testsupport::BoxText(box).replace("\r\n", " ").replace('\n', ' ')));
                    box->Command1[0]->click();
                    return true;
                }
                if (qobject_cast<QMessageBox*>(w)) {
                    std::fprintf(stderr, "error report: %s\n", qPrintable(w->windowTitle()));
                    std::_Exit(5);
                }
                return false;
            };
        };
        testsupport::WithModalDriver(driver(""), [&] {
            if (rename)
                commands::ClickmenuChangeName();
            else
                commands::ClickmenuPlayerChange();
        });
        // The change the person asked for, or none where it was refused.
        const QString now = rename ? (RenameGoesThrough(c) ? "Ann" : "Ada") : (refused ? "Ada" : "Bob");
        if (prefs::Prefs.PlayerName != now) {
            std::fprintf(stderr, "the player is %s\n", qPrintable(prefs::Prefs.PlayerName));
            std::_Exit(7);
        }
        if (c.way != WayOut::OwnEnd) {
            Leave(c, form);
            return;
        }
        if (!rename) {
            visits = 0;
            testsupport::WithModalDriver(driver("Ada"), [] { commands::ClickmenuPlayerChange(); });
        }
    }
};

// A seeded table of modes and ways out of them. Whatever the mode and however it ends, the
// person finds their game as it stood (resumed by the next start where the program ended),
// Return to Turn lists what it listed, their scoreboard file as it was, no record of a lent game
// and no section of any other name in the store; an end that could not save says so, and no
// error report shows. A rename that went through moves all of it to the new name; one refused
// leaves it all under the old.
TEST_P(ModesAndWaysOut, ThePersonFindsTheirGameTurnsAndScores)
{
    const unsigned seed = GetParam();
    const WayOutCase c = CaseOfSeed(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + Describe(c));
    auto& d = game::Deal;
    scores::LoadPlayerScoreboard();
    scores::SaveScoreboard(1);
    d.DealSeed = 500 + seed;
    testsupport::AnswerFirstButton([&] {
        game::NewDeal();
        for (int move = 0; move < c.movesBefore; ++move) {
            qint16 slot = 1;
            while (slot < game::Deal.HandCount[1] && game::PlayRefusal(game::kPerson, slot) != 0)
                ++slot;
            game::Deal.SelectedHandPosition = slot;
            game::PlayerDiscard();
        }
    });
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const Position before = PositionNow();
    const QStringList listed = game::LoadTurnReturns();
    const QByteArray board = testsupport::ReadAll(scores::ScoreboardPath("Ada"));
    const QString person = RenameGoesThrough(c) ? "Ann" : "Ada";
    // What the person is told of a way out that cannot save: a refused rename, or the close of a
    // game that could not be written.
    // A spell's close writes nothing of the person's: the game it parked is on disk already.
    std::string told;
    if (c.way == WayOut::ReadOnly && c.mode != Mode::Tutorial && c.mode != Mode::AutoStep && c.mode != Mode::AutoPlay)
        told = "could not save: +Your game in progress, in .*/Corvane Duel/ada\\.cvk";
    if (c.way == WayOut::ReadOnly && c.mode == Mode::Rename)
        told = "box: Name not changed: the folder .* cannot be written.*" + told;
    if (c.way == WayOut::ReadOnly && c.mode == Mode::Switch)
        told = "box: Player not added: the folder .* cannot be written.*" + told;

    if (c.way == WayOut::OwnEnd) {
        std::unique_ptr<window::MainForm> form;
        if (c.mode == Mode::Tray) {
            form = std::make_unique<window::MainForm>();
            window::Main.StartupDone = -1;
        }
        RunTheMode(c, form.get());
        EXPECT_EQ(strategy::Auto.AutoPlayActive, 0);
        EXPECT_EQ(prefs::Prefs.PlayerName, person);
    } else {
        const int code = c.way == WayOut::KillAndNextStart ? 9 : 0;
        EXPECT_EXIT(
            {
                window::MainForm form;
                window::Main.StartupDone = -1;
                RunTheMode(c, &form);
                std::_Exit(4); // the mode ended without the way out
            },
            ::testing::ExitedWithCode(code), told);
        // The next start: the store and the files as the run left them, the game resumed. The
        // person comes back under the name the store last knew them by; after a switch, by
        // switching back.
        platform::RegForgetCache();
        AutoPlayTest::SetUp();
        prefs::Prefs.AutoRestore = -1;
        if (c.mode == Mode::Rename) {
            EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", ""), person);
        }
        prefs::Prefs.PlayerName = person;
        scores::LoadPlayerScoreboard();
        strategy::GiveBackLeftGame();
        ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
    }
    EXPECT_EQ(PositionNow(), before);
    EXPECT_EQ(game::LoadTurnReturns(), listed);
    EXPECT_EQ(testsupport::ReadAll(scores::ScoreboardPath(person)), board);
    platform::RegForgetCache();
    EXPECT_EQ(prefs::RegistryRead(prefs::kProduct, strategy::kLentGameValue, "none"), "none");
    for (const char* other : {"Master", "automatic play", "!!!Finishing!!!"})
        EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\" + other)) << other;
    if (c.mode == Mode::Rename) {
        const QString left = person == "Ann" ? "Ada" : "Ann";
        EXPECT_FALSE(QFile::exists(scores::ScoreboardPath(left))) << "a scoreboard under " << left.toStdString();
        EXPECT_FALSE(QFile::exists(scores::GameInProgressPath(left))) << "a game under " << left.toStdString();
        EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\" + left)) << left.toStdString();
    }
}

// The suite's seeds draw every mode with every way out, each pair once (the first seed that draws
// it); scripts/soak draws hundreds more (CORVANE_WAYOUT_SEEDS of them from CORVANE_WAYOUT_SEED_BASE).
std::vector<unsigned> WayOutSeeds()
{
    bool okCount = false, okBase = false;
    const unsigned count = qEnvironmentVariable("CORVANE_WAYOUT_SEEDS").toUInt(&okCount);
    const unsigned base = qEnvironmentVariable("CORVANE_WAYOUT_SEED_BASE").toUInt(&okBase);
    if (!okCount)
        return {1,  2,  3,  4,  5,  7,  8,  9,  11, 12, 13, 14, 15, 16, 18,  19,  21,  23,  26,  27,
                28, 29, 33, 36, 38, 40, 41, 44, 52, 53, 61, 62, 65, 67, 84, 90, 92, 124, 150, 154};
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < count; ++i)
        seeds.push_back((okBase ? base : 1) + i);
    return seeds;
}

INSTANTIATE_TEST_SUITE_P(Drawn, ModesAndWaysOut, ::testing::ValuesIn(WayOutSeeds()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// AutoStep on a game in progress: paused at the start, each press of Step plays on to the next
// pause point, Stop ends it, and the answer decides which game the person goes on with.
struct StepCase {
    const char* name;
    int answer;          // 1 "As Was", 2 "As Is"
    bool holdFileStays;
};

class AutoStepTest : public AutoPlayTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(AutoStepTest, StepsMoveThePlayOnAndTheAnswerChoosesTheGame)
{
    const StepCase c = GetParam();
    auto& d = game::Deal;
    auto& a = strategy::Auto;
    auto& t = table::Services;
    // A person who plays has a scoreboard; "As Was" reads it back.
    scores::SaveScoreboard(1);
    d.DealSeed = 4242;
    testsupport::AnswerFirstButton([] { game::InitiateRedeal(false); });
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const game::DealState before = d;

    int steps = 0;
    int pausedSeen = 0;
    bool started = false;
    int waited = 0;
    std::vector<int> playedAtPauses;
    std::vector<std::string> shownAtPauses; // the status bar's words at each pause
    QTimer stepper;
    stepper.setInterval(0);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        // A pause of the play, once the start message has been answered and the pause has
        // settled into its wait (it pumps on while it waits).
        if (!a.AutoPlayActive || a.AutoStepRunning || a.AutoPlayRequested != -1 || t.ButtonStates[0] != 2
            || !a.AutoPlayPaused || !started) {
            waited = 0;
            return;
        }
        if (++waited < 3)
            return;
        waited = 0;
        ++pausedSeen;
        playedAtPauses.push_back(d.PlayedCount + 100 * d.TrickNumber);
        shownAtPauses.push_back(d.StatusText.toStdString());
        if (steps < 6) {
            ++steps;
            table::ProcessAPButton(2, 1); // Step
        } else {
            table::ProcessAPButton(3, 1); // Stop
        }
    });

    QStringList texts;
    QString endDefault; // the end box's button that Enter presses
    auto answer = [&](QWidget* w) {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        texts << testsupport::BoxText(box);
        const bool end = testsupport::BoxText(box) == "Finished.  Resume your game.";
        if (end)
            for (QPushButton* b : box->Command1)
                if (b->isVisible() && b->isDefault())
                    endDefault = b->text();
        started = true;
        box->Command1[end ? c.answer - 1 : 0]->click();
        return true;
    };
    stepper.start();
    testsupport::WithModalDriver(answer, [] { commands::StartAutomaticPlay(false, false); });
    stepper.stop();

    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.first(), "Ready to start AutoStep.\n\nUse the status-bar buttons for control.");
    EXPECT_EQ(texts.last(), "Finished.  Resume your game.") << texts.join(" | ").toStdString();
    EXPECT_EQ(endDefault, "As Is") << "Enter goes on with the game as it now is";
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(pausedSeen, 7);
    // Each step moved the play on: no two pauses at the same point.
    for (size_t i = 1; i < playedAtPauses.size(); ++i)
        EXPECT_NE(playedAtPauses[i], playedAtPauses[i - 1]) << "pause " << i;
    // It pauses before each side's move and at each trick's end, and says which.
    const std::vector<std::string> expectedPauses = {
        "AutoStep Paused: (Player's Turn)",   "AutoStep Paused: (Opponent's Turn)",
        "AutoStep Paused: (Opponent Wins Trick)", "AutoStep Paused: (Opponent's Turn)",
        "AutoStep Paused: (Player's Turn)",   "AutoStep Paused: (Player Wins Trick)",
        "AutoStep Paused: (Player's Turn)"};
    EXPECT_EQ(shownAtPauses, expectedPauses);
    EXPECT_EQ(a.AutoPlayActive, 0);
    EXPECT_EQ(shell::App.FaultCount, 0);
    if (c.answer == 1) {
        EXPECT_EQ(d.PlayedCount, before.PlayedCount);
        EXPECT_EQ(d.StockPosition, before.StockPosition);
        for (int i = 1; i <= before.HandCount[1]; ++i)
            EXPECT_EQ(d.PlayerHand[i], before.PlayerHand[i]) << "slot " << i;
    } else {
        EXPECT_GT(d.PlayedCount + 100 * d.TrickNumber, before.PlayedCount + 100 * before.TrickNumber);
    }
    EXPECT_EQ(QFile::exists(game::BackupFileName(3, 0)), c.holdFileStays);
}

INSTANTIATE_TEST_SUITE_P(Answers, AutoStepTest,
                         ::testing::Values(StepCase{"AsWas", 1, false}, StepCase{"AsIs", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Automatic play on the real window with its toolbar.
class AutoPlayWindowTest : public AutoPlayTest {
protected:
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        // The players and the parked game that earlier tests left: this start is a returning
        // person's with nothing to resume.
        for (const QString& folder : {shell::App.DataFolder, shell::App.MakerFolder}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        form = testsupport::LoadFreshMainWindow();
        ASSERT_TRUE(form);
        testsupport::UseQuickPlay();
        ASSERT_TRUE(testsupport::PumpUntil([] { return table::Services.WaitingForStart != 0; }));
    }
    void TearDown() override
    {
        form.reset();
        window::Main.MainLoaded = 0;
        AutoPlayTest::TearDown();
    }
    // The tips of the toolbar's buttons that a person sees enabled.
    static QStringList EnabledButtons()
    {
        QStringList out;
        if (QToolBar* bar = commands::Toolbar())
            for (QAction* act : bar->actions())
                if (!act->isSeparator() && act->isVisible() && act->isEnabled())
                    out << act->toolTip();
        return out;
    }
    std::unique_ptr<window::MainForm> form;
};

// AutoStep started while the start button waits deals by itself; the deal must not light up the
// toolbar's start buttons while the spell has every button grey, and the end gives the bar back.
TEST_F(AutoPlayWindowTest, TheToolbarStaysGreyWhileAutoStepDealsAndComesBackAfter)
{
    auto& a = strategy::Auto;
    auto& t = table::Services;
    ASSERT_TRUE(commands::Toolbar());
    const QStringList before = EnabledButtons();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(before.contains("Redeal This Game")) << "the start buttons are grey while the start button waits";

    bool paused = false;
    QStringList duringPause;
    QTimer stepper;
    stepper.setInterval(0);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        if (paused || !a.AutoPlayActive || a.AutoPlayRequested != -1 || t.ButtonStates[0] != 2 || !a.AutoPlayPaused
            || a.AutoStepRunning || game::Deal.DealPending)
            return;
        paused = true;
        duringPause = EnabledButtons();
        table::ProcessAPButton(3, 1); // Stop
    });
    stepper.start();
    testsupport::AnswerFirstButton([] { commands::StartAutomaticPlay(false, false); });
    stepper.stop();

    ASSERT_TRUE(paused) << "AutoStep dealt and paused";
    EXPECT_TRUE(duringPause.isEmpty()) << duringPause.join(", ").toStdString();
    EXPECT_EQ(a.AutoPlayActive, 0);
    EXPECT_EQ(EnabledButtons(), before);
}

// A press of Step at a trick's end plays on, and the trick still stays in view for the AutoPlay
// speed before it is taken in: measured on a clock that moves a millisecond a reading, from the
// press to the first reading after the trick is counted.
TEST_F(AutoPlayWindowTest, AStepFromATricksEndStillShowsTheTrickForItsMoment)
{
    auto& a = strategy::Auto;
    auto& t = table::Services;
    auto& d = game::Deal;
    const auto tricks = [&] { return d.OpponentTricks + d.PlayerTricks; };
    int tricksAtPress = -1;
    qint64 pressedAt = 0;
    std::vector<qint64> shownFor;
    platform::SetClockForTests([&] {
        ++now;
        if (tricksAtPress >= 0 && tricks() != tricksAtPress) {
            shownFor.push_back(now - pressedAt);
            tricksAtPress = -1;
        }
        return now;
    });
    int trickEnds = 0;
    int waited = 0;
    QTimer stepper;
    stepper.setInterval(0);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        if (!a.AutoPlayActive || a.AutoPlayRequested != -1 || t.ButtonStates[0] != 2 || !a.AutoPlayPaused
            || a.AutoStepRunning || d.DealPending) {
            waited = 0;
            return;
        }
        if (++waited < 3)
            return;
        waited = 0;
        if (trickEnds == 2 || !d.StatusText.contains("Wins Trick")) {
            table::ProcessAPButton(trickEnds == 2 ? 3 : 2, 1); // Stop after two trick ends, else Step
            return;
        }
        ++trickEnds;
        tricksAtPress = tricks();
        pressedAt = now;
        table::ProcessAPButton(2, 1); // Step
    });
    stepper.start();
    testsupport::AnswerFirstButton([] { commands::StartAutomaticPlay(false, false); });
    stepper.stop();

    ASSERT_EQ(shownFor.size(), 2u);
    for (qint64 shown : shownFor)
        EXPECT_GE(shown, prefs::Prefs.AutoPlaySpeed);
    EXPECT_EQ(a.AutoPlayActive, 0);
}

// AutoPlay started while the start button waits, with the toolbar standing on the left and the
// deal cut for: when it ends, the stock waiting for the person's deal stands in the margin between
// the toolbar and the table, where a deal would put it, not over the toolbar.
TEST_F(AutoPlayWindowTest, AfterAutoPlayTheWaitingStockStandsBetweenALeftToolbarAndTheTable)
{
    auto& a = strategy::Auto;
    // A person who cuts for the deal: the waiting start button leaves the stock where it stands.
    prefs::Prefs.NewGameDealCut = -1;
    prefs::Prefs.LeftToolbar = -1;
    commands::MoveToolBarPosition();
    QApplication::processEvents();
    QToolBar* bar = commands::Toolbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());

    bool stopped = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped || !a.AutoPlayActive || game::Deal.PlayStatus != game::kPersonPlays)
            return;
        stopped = true;
        table::ProcessAPButton(3, 1); // Stop
    });
    Answers answers;
    watch.start();
    testsupport::WithModalDriver(std::ref(answers), [] { commands::StartAutomaticPlay(true, false); });
    watch.stop();
    QApplication::processEvents();

    ASSERT_TRUE(stopped) << "AutoPlay dealt and was stopped";
    EXPECT_EQ(a.AutoPlayActive, 0);
    EXPECT_NE(table::Services.WaitingForStart, 0) << "the start button waits again";
    auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    const QRect toolbar = inWindow(bar);
    const QRect stock = inWindow(form->DeckBox);
    const QRect cloth = inWindow(form->Table);
    EXPECT_TRUE(form->DeckBox->isVisible());
    EXPECT_GE(stock.width(), 71);
    EXPECT_FALSE(stock.intersects(toolbar)) << "stock at x " << stock.left() << " to " << stock.right()
                                            << ", toolbar to x " << toolbar.right();
    EXPECT_LT(stock.right(), cloth.left());
    EXPECT_GT(stock.top(), toolbar.top());
    // Exactly where the waiting stock stands: centred in the margin between the toolbar and the
    // cloth, its top one point below the cloth's.
    EXPECT_EQ(stock.left() - (toolbar.right() + 1), cloth.left() - (stock.right() + 1))
        << "stock at x " << stock.left() << " to " << stock.right();
    EXPECT_EQ(stock.top(), cloth.top() + 1);
    // The stopped deal's hand is gone from the person's area: it shows what a cleared area shows.
    const auto shown = [] { return testsupport::PixelHash(table::Pic(table::Services.PlayerArea).Image()); };
    const QString after = shown();
    cards::ClearPlayer(true);
    EXPECT_EQ(shown(), after);
}

// The Stop control answers at once: the status bar is painted again, its red panel now saying
// "Please Wait" while the automatic play winds down, before the play goes on.
TEST_F(AutoPlayWindowTest, StopIsAnsweredOnTheScreenAtOnce)
{
    auto& a = strategy::Auto;
    QWidget* bar = form->picStatusBar;
    ASSERT_TRUE(bar->isVisible());
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);

    bool stopped = false;
    int paintsBefore = -1, paintsAfter = -1;
    QImage barBefore, barAfter;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped || !a.AutoPlayActive || game::Deal.PlayStatus != game::kPersonPlays)
            return;
        stopped = true;
        // What the play asked to be painted is on the screen.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        paintsBefore = counter.paints;
        barBefore = bar->grab().toImage();
        table::ProcessAPButton(3, 1); // Stop
        QApplication::processEvents();
        paintsAfter = counter.paints;
        barAfter = bar->grab().toImage();
    });
    Answers answers;
    watch.start();
    testsupport::WithModalDriver(std::ref(answers), [] { commands::StartAutomaticPlay(true, false); });
    watch.stop();
    bar->removeEventFilter(&counter);

    ASSERT_TRUE(stopped) << "AutoPlay dealt and was stopped";
    EXPECT_GT(paintsAfter, paintsBefore) << "the status bar was painted again after Stop";
    ASSERT_FALSE(barAfter.isNull());
    EXPECT_NE(barBefore, barAfter) << "the bar shows the Stop's answer";
    EXPECT_EQ(a.AutoPlayActive, 0);
}

// The online autopilot runs a loop of events of its own, and the session's end comes inside it: the
// link's end lays the offline status bar out while the loop's automatic-play marks still stand.
// Once the loop is over, the bar shows what the offline game draws, not the autopilot's buttons.
TEST_F(AutoPlayWindowTest, TheAutopilotEndingWithTheSessionLeavesTheOfflineBar)
{
    auto& a = strategy::Auto;
    auto& d = game::Deal;
    QWidget* bar = form->picStatusBar;
    d.DealSeed = 4242;
    {
        // The person presses the start button as soon as it waits.
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [] { table::Services.WaitingForStart = 0; });
        press.start();
        game::InitiateRedeal(false);
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return d.PlayStatus == game::kPersonPlays && !d.MustWait; }));
    online::Link.OnlineConnected = -1;
    bool ended = false;
    QTimer end;
    end.setInterval(0);
    QObject::connect(&end, &QTimer::timeout, [&] {
        if (ended || !a.AutoPlayActive)
            return;
        ended = true;
        online::Link.OnlineConnected = 0;
        table::SetButtonPositions();
        table::RedrawStatusBar(true);
    });
    end.start();
    strategy::OnlineAutoLoop(true);
    end.stop();
    ASSERT_TRUE(ended);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QImage left = bar->grab().toImage();
    // The same offline state, the bar laid out afresh.
    table::SetButtonPositions();
    table::RedrawStatusBar(true);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(left, bar->grab().toImage()) << "the autopilot's buttons stayed on the offline bar";
}

TEST_F(AutoPlayTest, TheOnlineLoopEndsAtOnceWithoutALink)
{
    auto& a = strategy::Auto;
    online::Link.OnlineConnected = 0;
    game::Deal.MustWait = -1;
    strategy::OnlineAutoLoop(true);
    EXPECT_EQ(a.OnlineAutoLoopOn, 0);
    EXPECT_EQ(a.AutoPlayActive, 0);
    EXPECT_EQ(a.AutoPlayMode, 0);
    EXPECT_EQ(a.QuickAutoPlay, 0);
    EXPECT_EQ(game::Deal.MustWait, 0);
}

} // namespace
