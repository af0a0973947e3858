// Turn files as a whole deal is played by calls: one file for each turn the person is to play,
// none under automatic play or with turn saving off, the end-of-deal Undo back to the last turn
// (or, without its file, the deal kept scored), and the clean-up that keeps other players' files.
#include "tests/game/game_fixture.h"
#include "tests/support/home.h"

#include "game/backup.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "scores/endrnd.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/lend.h"
#include "strategy/state.h"
#include "table/state.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {


class Turns : public gametest::TurnsTest {
protected:
    QStringList TurnFiles() const { return QDir(folder).entryList({"*.cvt"}, QDir::Files, QDir::Name); }

    // Plays the person's first legal card until the deal in progress has ended. `atEnd` answers
    // the end-of-deal window; every other box gets its first button.
    QStringList PlayDealOut(const std::function<void(scores::EndRnd*)>& atEnd)
    {
        QStringList boxes;
        bool ended = false;
        const qint16 round = game::Deal.RoundNumber;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* e = qobject_cast<scores::EndRnd*>(w)) {
                    ended = true;
                    atEnd(e);
                    return true;
                }
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    boxes << box->Label1[0]->text();
                    box->Command1[0]->click();
                    return true;
                }
                return false;
            },
            [&] {
                auto& d = game::Deal;
                for (int moves = 0; moves < 60 && !ended && d.RoundNumber == round; ++moves) {
                    const auto legal = gametest::LegalPersonSlots();
                    ASSERT_FALSE(legal.empty());
                    gametest::PlaySlot(legal.front());
                }
            });
        return boxes;
    }
};

std::vector<int> Sorted(std::vector<int> cards)
{
    std::sort(cards.begin(), cards.end());
    return cards;
}

// The position a start that resumes the game file must find: the deal on the table as it was.
void ExpectSamePosition(const game::DealState& was, const game::DealState& now)
{
    EXPECT_EQ(now.GameNumber, was.GameNumber);
    EXPECT_EQ(now.RoundNumber, was.RoundNumber);
    EXPECT_EQ(now.TrickNumber, was.TrickNumber);
    EXPECT_EQ(now.PlayStatus, was.PlayStatus);
    EXPECT_EQ(now.TrickLeader, was.TrickLeader);
    EXPECT_EQ(now.TrumpSuit, was.TrumpSuit);
    EXPECT_EQ(now.StockPosition, was.StockPosition);
    EXPECT_EQ(std::vector<qint16>(now.Stock + 1, now.Stock + 53), std::vector<qint16>(was.Stock + 1, was.Stock + 53));
    ASSERT_EQ(now.PlayedCount, was.PlayedCount);
    EXPECT_EQ(std::vector<qint16>(now.PlayedCards + 1, now.PlayedCards + 1 + now.PlayedCount),
              std::vector<qint16>(was.PlayedCards + 1, was.PlayedCards + 1 + was.PlayedCount));
    EXPECT_EQ(now.PlayerRoundPoints, was.PlayerRoundPoints);
    EXPECT_EQ(now.OpponentRoundPoints, was.OpponentRoundPoints);
    EXPECT_EQ(now.PlayerTricks, was.PlayerTricks);
    EXPECT_EQ(now.OpponentTricks, was.OpponentTricks);
    EXPECT_EQ(Sorted(gametest::CardsOf(now.PlayerHand, now.HandCount[1])),
              Sorted(gametest::CardsOf(was.PlayerHand, was.HandCount[1])));
    EXPECT_EQ(Sorted(gametest::CardsOf(now.OpponentHand, now.HandCount[0])),
              Sorted(gametest::CardsOf(was.OpponentHand, was.HandCount[0])));
}

TEST_F(Turns, EveryTurnOfTheDealHasItsFileAndTheLastTrickLeavesNoEmptyOne)
{
    auto& d = game::Deal;
    // A deal whose last trick the person wins: the person is "to play" once more after it.
    int lastTurn = 0;
    qint16 lastWinner = 0;
    QStringList atTheEnd;
    for (double seed = 4240; seed < 4300 && lastWinner != game::kPerson; ++seed) {
        testsupport::ResetProgramState();
        SetUp();
        d.DealSeed = seed;
        game::InitiateRedeal(false);
        PlayDealOut([&](scores::EndRnd* e) {
            // Read while the deal is still on the table, before OK moves on.
            lastTurn = d.BackupTurn;
            lastWinner = d.TrickWinners[d.PlayerTricks + d.OpponentTricks];
            atTheEnd = TurnFiles();
            e->Command1->click();
        });
    }
    ASSERT_EQ(lastWinner, game::kPerson);
    // One file for each trick, the person to play in every one of them; none after the last.
    ASSERT_EQ(lastTurn, 26);
    QStringList want;
    for (int t = 1; t <= 26; ++t)
        want << "casey~g1r1t" + QString::number(t) + ".cvt";
    want.sort();
    atTheEnd.sort();
    EXPECT_EQ(atTheEnd, want);
    // The next deal's clean-up took them all; the next deal writes its own.
    EXPECT_EQ(d.RoundNumber, 2);
    for (const QString& f : TurnFiles())
        EXPECT_TRUE(f.startsWith("casey~g1r2t")) << f.toStdString();
}

TEST_F(Turns, UndoAtTheEndOfTheDealReturnsToItsLastTurnAndTakesTheDealOffTheScoreboard)
{
    auto& d = game::Deal;
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    qint16 turn = 0;
    QStringList seen;
    PlayDealOut([&](scores::EndRnd* e) {
        turn = d.BackupTurn;
        seen << e->windowTitle();
        EXPECT_FALSE(e->Command3->isHidden());
        e->Command3->click();
    });
    ASSERT_EQ(seen, QStringList({"End Of Round  1"}));
    EXPECT_EQ(scores::Board.RoundCount, 0);
    EXPECT_EQ(d.RoundNumber, 1);
    EXPECT_EQ(d.PlayerGameTotal + d.OpponentGameTotal, 0);
    EXPECT_EQ(d.PlayedCount / 2 + 1, turn);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_GT(d.PlayerLiveCount, 0) << "the person has a card to play again";
    EXPECT_EQ(d.StatusText, "Play a card.") << "not the end of the deal's line";
    EXPECT_EQ(scores::Board.RoundTable[1][3] + scores::Board.RoundTable[1][4], 0);

    // And the deal can be finished again from there.
    PlayDealOut([](scores::EndRnd* e) { e->Command1->click(); });
    EXPECT_EQ(scores::Board.RoundCount, 1);
    EXPECT_EQ(d.RoundNumber, 2);
}

TEST_F(Turns, UndoWithoutTheTurnFileKeepsTheDealScored)
{
    auto& d = game::Deal;
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    const QStringList boxes = PlayDealOut([&](scores::EndRnd* e) {
        for (const QString& f : TurnFiles())
            QFile::remove(folder + f);
        e->Command3->click();
    });
    EXPECT_TRUE(boxes.contains(game::kTurnDataNotFound)) << boxes.join('|').toStdString();
    EXPECT_EQ(scores::Board.RoundCount, 1);
    EXPECT_EQ(d.RoundNumber, 2);
}

TEST_F(Turns, NoFilesUnderAutomaticPlayOrWithTurnSavingOff)
{
    struct Case {
        const char* name;
        bool autoPlay, noTurnSave;
    };
    for (const Case c : {Case{"automatic play", true, false}, Case{"turn saving off", false, true}}) {
        testsupport::ResetProgramState();
        SetUp();
        strategy::Auto.AutoPlayActive = c.autoPlay ? -1 : 0;
        prefs::Prefs.NoTurnSave = c.noTurnSave ? -1 : 0;
        EXPECT_FALSE(game::SavingTurns()) << c.name;
        game::Deal.DealSeed = 99;
        game::InitiateRedeal(false);
        for (int i = 0; i < 6; ++i)
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
        EXPECT_TRUE(TurnFiles().isEmpty()) << c.name;
        EXPECT_EQ(game::Deal.BackupTurn, -99) << c.name;
        strategy::Auto.AutoPlayActive = 0;
    }
}

TEST_F(Turns, TheCleanUpKeepsOtherPlayersAndNamesItDidNotMake)
{
    auto& d = game::Deal;
    prefs::Prefs.PlayerName = "Ann";
    d.GameNumber = 2;
    d.RoundNumber = 3;
    d.TrickNumber = 4;
    d.BackupTurn = 4;
    for (const char* name : {"ann~g2r3t2.cvt", "ann~g2r3t5.cvt", "ann~g1r3t1.cvt", "ann~g2r2t1.cvt", "anna~g2r3t9.cvt",
                             "ann~gXr3t1.cvt", "ann~g5t1.cvt", "ann~notes.cvt", "bob~g2r3t9.cvt"})
        testsupport::WriteAll(folder + name, "5\r\n");
    game::CleanupTurnBackups();
    QStringList left = TurnFiles();
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), "anna~g2r3t9.cvt ann~g2r3t2.cvt ann~g5t1.cvt ann~gXr3t1.cvt ann~notes.cvt bob~g2r3t9.cvt");
    EXPECT_TRUE(shell::App.LastFaultLocation.isEmpty()) << "a name that does not parse is no fault";
}

// While a spell borrows the person's game, the deals it makes clean only turn files of its own
// name: the person's are all there, and listed, once their game is back.
TEST_F(Turns, ASpellsDealsLeaveThePersonsTurnFiles)
{
    auto& d = game::Deal;
    prefs::Prefs.PlayerName = "Ann";
    d.DealSeed = 99;
    game::InitiateRedeal(false);
    for (int i = 0; i < 6 && d.TrickNumber < 4; ++i)
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
    const QStringList files = TurnFiles();
    const QStringList listed = game::LoadTurnReturns();
    ASSERT_GE(listed.size(), 2);
    const game::DealState was = d;

    strategy::Auto.AutoPlayActive = -1;
    strategy::LendGame(strategy::kLentToTutorial);
    d.DealSeed = 7;
    game::InitiateRedeal(false);
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    strategy::Auto.AutoPlayActive = 0;
    strategy::EndLending();

    d = was;
    EXPECT_EQ(TurnFiles(), files);
    EXPECT_EQ(game::LoadTurnReturns(), listed);
}

TEST_F(Turns, TheReturnListOffersEarlierTurnsWithFilesLatestFirst)
{
    auto& d = game::Deal;
    d.GameNumber = 1;
    d.RoundNumber = 1;
    for (int t : {1, 2, 4, 6})
        testsupport::WriteAll(folder + "casey~g1r1t" + QByteArray::number(t) + ".cvt", "5\r\n");
    d.TrickNumber = 6;
    EXPECT_EQ(game::LoadTurnReturns(), QStringList({"4", "2", "1"}));
    d.TrickNumber = 1;
    EXPECT_TRUE(game::LoadTurnReturns().isEmpty());
    d.RoundNumber = 3;
    EXPECT_EQ(game::LoadRoundReturns(), QStringList({"3", "2", "1"}));
}

// A turn file written while the computer took its stock card after the person's restores as the
// person's turn to play.
TEST_F(Turns, ATurnWrittenWhileTheComputerTookItsStockCardRestoresAsThePersonsTurn)
{
    auto& d = game::Deal;
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    d.PlayStatus = game::kComputerPlays;
    d.BackupTurn = -99;
    game::WriteBackup(5);
    d.PlayStatus = game::kPersonPlays;
    scores::Board.ReturnTurn = d.BackupTurn;
    ASSERT_EQ(game::ReadBackup(5), game::kBackupRestored);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
}

// Each time the person is to play, the game file holds the deal on the table, so a run killed
// at any turn leaves its game for the next start: every turn of both halves, the person's 26
// cards, up to the deal's last card.
TEST_F(Turns, EveryTurnOfTheDealLeavesTheGameFileOfThatPosition)
{
    auto& d = game::Deal;
    const QString gameFile = scores::GameInProgressPath("Casey");
    QFile::remove(gameFile);
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    int checked = 0;
    bool secondHalfLed = false; // the person led a trick of the second half and won it
    for (int move = 0; move < 30 && d.RoundNumber == 1; ++move) {
        SCOPED_TRACE(move);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        ASSERT_TRUE(QFile::exists(gameFile));
        const game::DealState live = d;
        ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
        ExpectSamePosition(live, d);
        if (HasFailure())
            return;
        ++checked;
        if (d.PlayerLiveCount == 1)
            break;
        const bool leads = d.Phase == 2 && d.PlayedCount % 2 == 0;
        const qint16 wonBefore = d.PlayerTricks;
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
        secondHalfLed = secondHalfLed || (leads && d.PlayerTricks > wonBefore);
    }
    EXPECT_EQ(checked, 26);
    EXPECT_TRUE(secondHalfLed) << "the deal lets the person lead and win in the second half";
}

// A finished deal reaches the scoreboard file as the next deal is played, and the two files
// agree: a start loads the scoreboard and resumes the deal in progress.
TEST_F(Turns, AStartAfterTheRunEndedUnclosedResumesTheDealOfTheSavedScoreboard)
{
    auto& d = game::Deal;
    const QString gameFile = scores::GameInProgressPath("Casey");
    QFile::remove(gameFile);
    QFile::remove(scores::ScoreboardPath("Casey"));
    scores::LoadPlayerScoreboard();
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    PlayDealOut([](scores::EndRnd* e) { e->Command1->click(); });
    ASSERT_EQ(d.RoundNumber, 2);
    for (int move = 0; move < 3; ++move)
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const auto board = scores::ParseScoreboard(testsupport::ReadAll(scores::ScoreboardPath("Casey")));
    ASSERT_TRUE(board.has_value());
    ASSERT_EQ(board->Rounds.size(), 1u);
    EXPECT_EQ(board->Rounds[0].PlayerPoints, scores::Board.RoundTable[1][3]);
    EXPECT_EQ(board->Rounds[0].OpponentPoints, scores::Board.RoundTable[1][4]);
    const game::DealState live = d;

    // The run ends without its closing; a new one loads the player and resumes the game file.
    testsupport::ResetProgramState();
    SetUp();
    scores::LoadPlayerScoreboard();
    ASSERT_EQ(d.RoundNumber, 2);
    ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
    ExpectSamePosition(live, d);
    EXPECT_EQ(d.PlayerGameTotal, live.PlayerGameTotal);
    EXPECT_EQ(d.OpponentGameTotal, live.OpponentGameTotal);
}

// A deal is scored at the computer's skill as the person plays: in the deal's first two tricks at
// the skill then set, lowered as well as raised, from the third on at the highest skill met. The
// scoreboard file holds each deal at its skill.
TEST_F(Turns, TheDealIsScoredAtTheSkillItWasPlayedAt)
{
    auto& d = game::Deal;
    auto& skill = prefs::Prefs.OpponentSkill[0];
    QFile::remove(scores::GameInProgressPath("Casey"));
    QFile::remove(scores::ScoreboardPath("Casey"));
    scores::LoadPlayerScoreboard();
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    // The skill set before each of the person's cards, by the deal's trick number.
    const std::function<qint16(qint16)> deals[] = {
        // Lowered in trick 2: it counts; lowered from trick 3 on, and raised to below it: it does not.
        [](qint16 trick) -> qint16 { return trick == 1 ? 4 : trick == 2 ? 3 : trick < 6 ? 1 : 2; },
        // Raised late in the deal: it counts.
        [](qint16 trick) -> qint16 { return trick < 6 ? 1 : 5; },
    };
    for (const auto& skillAt : deals) {
        const qint16 round = d.RoundNumber;
        bool ended = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* e = qobject_cast<scores::EndRnd*>(w)) {
                    ended = true;
                    e->Command1->click();
                    return true;
                }
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    box->Command1[0]->click();
                    return true;
                }
                return false;
            },
            [&] {
                for (int moves = 0; moves < 60 && !ended; ++moves) {
                    skill = skillAt(d.TrickNumber);
                    gametest::PlaySlot(gametest::LegalPersonSlots().front());
                }
            });
        ASSERT_TRUE(ended);
        ASSERT_EQ(d.RoundNumber, round + 1);
    }
    // The finished deals reach the scoreboard file as the next deal is played.
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    const auto board = scores::ParseScoreboard(testsupport::ReadAll(scores::ScoreboardPath("Casey")));
    ASSERT_TRUE(board.has_value());
    ASSERT_EQ(board->Rounds.size(), 2u);
    EXPECT_EQ(board->Rounds[0].Skill, 3);
    EXPECT_EQ(board->Rounds[1].Skill, 5);
}

// After a return to an earlier turn, that turn is the game a later start resumes, with the
// status line asking the person to play.
TEST_F(Turns, AReturnToAnEarlierTurnIsTheGameKeptOnDisk)
{
    auto& d = game::Deal;
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    for (int move = 0; move < 5; ++move)
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_GT(d.PlayedCount, 4);
    d.StatusText = "Opponent is thinking...";
    scores::Board.ReturnTurn = 2;
    ASSERT_EQ(game::ReadBackup(5), game::kBackupRestored);
    EXPECT_EQ(d.PlayedCount / 2 + 1, 2);
    EXPECT_EQ(d.StatusText, "Play a card.");
    const game::DealState live = d;
    ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
    ExpectSamePosition(live, d);
}

TEST_F(Turns, NoGameFileIsKeptWhenThePlayerDoesNotKeepGamesOrTheTableIsNotTheirs)
{
    struct Case {
        const char* name;
        bool keepGames, autoPlay;
    };
    for (const Case c : {Case{"games not kept", false, false}, Case{"automatic play", true, true}}) {
        SCOPED_TRACE(c.name);
        testsupport::ResetProgramState();
        SetUp();
        const QString gameFile = scores::GameInProgressPath("Casey");
        QFile::remove(gameFile);
        prefs::Prefs.AutoRestore = c.keepGames ? -1 : 0;
        strategy::Auto.AutoPlayActive = c.autoPlay ? -1 : 0;
        game::Deal.DealSeed = 99;
        game::InitiateRedeal(false);
        for (int i = 0; i < 4; ++i)
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
        EXPECT_FALSE(QFile::exists(gameFile));
        strategy::Auto.AutoPlayActive = 0;
    }
}

// A deal played on after an Undo Previous Turn in its middle ends with the counter at its last
// trick, 26, whichever side wins that trick: the person's win of the last trick numbers no trick
// after it.
TEST_F(Turns, TheTrickCounterEndsAtTheDealsLastTrickAfterAReturn)
{
    auto& d = game::Deal;
    std::set<qint16> lastWinners;
    for (double seed = 4240; seed < 4300 && lastWinners.size() < 2; ++seed) {
        SCOPED_TRACE(seed);
        testsupport::ResetProgramState();
        SetUp();
        d.DealSeed = seed;
        game::InitiateRedeal(false);
        for (int i = 0; i < 9; ++i)
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
        scores::Board.ReturnTurn = qint16(d.PlayedCount / 2 + 1 - 3);
        ASSERT_EQ(game::ReadBackup(5), game::kBackupRestored);
        int counter = 0;
        qint16 winner = 0;
        PlayDealOut([&](scores::EndRnd* e) {
            counter = d.TrickNumber;
            winner = d.TrickWinners[d.PlayerTricks + d.OpponentTricks];
            e->Command1->click();
        });
        if (lastWinners.insert(winner).second)
            EXPECT_EQ(counter, 26) << (winner == game::kPerson ? "the person" : "the computer") << " won the last trick";
    }
    EXPECT_EQ(lastWinners.size(), 2u) << "no deal of these seeds for one of the sides";
}

// Returned to an earlier turn of the first half, the hand marks the card the person took just
// before that turn, as it did then; the first turn, before any card was taken, marks none.
TEST_F(Turns, AReturnMarksTheCardTakenJustBeforeThatTurn)
{
    auto& d = game::Deal;
    const struct {
        int moves; // played before the return
        int back;  // turns back
    } rows[] = {{4, 1}, {7, 3}, {10, 2}, {5, 5}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.moves << " moves, " << r.back << " back");
        testsupport::ResetProgramState();
        SetUp();
        d.DealSeed = 4242;
        game::InitiateRedeal(false);
        // The card marked at each turn as it is played the first time.
        std::map<int, int> marked;
        const auto markedNow = [&] { return d.NewCardMark && d.NewCardSlot > 0 ? int(d.PlayerHand[d.NewCardSlot]) : 0; };
        marked[1] = markedNow();
        for (int i = 0; i < r.moves; ++i) {
            gametest::PlaySlot(gametest::LegalPersonSlots().front());
            ASSERT_EQ(d.Phase, 1);
            marked[d.PlayedCount / 2 + 1] = markedNow();
        }
        const int turn = d.PlayedCount / 2 + 1 - r.back;
        ASSERT_NE(markedNow(), marked[turn]) << "the row shows nothing: the same card was marked both times";
        scores::Board.ReturnTurn = qint16(turn);
        ASSERT_EQ(game::ReadBackup(5), game::kBackupRestored);
        EXPECT_EQ(markedNow(), marked[turn]);
        EXPECT_EQ(d.NewCardMark != 0, turn > 1);
    }
}

} // namespace
