// Turn and game backup files: a real deal written and read back whole, every result of the
// reader on hand-made and damaged files, a read that fails leaving the game untouched, and a
// write that never changes the game on the table.
#include "tests/game/game_fixture.h"
#include "scores/details.h"
#include "scores/entry.h"
#include "tests/support/home.h"
#include "tests/support/pipe.h"
#include "tests/support/wav.h"

#include "game/backup.h"
#include "game/backupfile.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/services.h"
#include "table/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using gametest::GameTest;

using testsupport::ReadAll;
using testsupport::WriteAll;

QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        l.chop(1); // the carriage return
    return lines;
}

QByteArray Join(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

class Backups : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        prefs::Prefs.PlayerName = "Casey";
        // Play keeps the game file of a player who keeps games; here only the calls under test
        // write it.
        prefs::Prefs.AutoRestore = 0;
        gameFile = shell::App.DataFolder + "/casey.cvk";
        QFile::remove(gameFile);
        QDir turns(shell::App.MakerFolder + "/Turn Data");
        for (const QString& f : turns.entryList(QDir::Files))
            turns.remove(f);
    }

    // A fresh deal of 13 cards each, the person to lead.
    void Deal(double seed)
    {
        game::Deal.DealSeed = seed;
        game::InitiateRedeal(false);
        ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    }
    // The person answers a lead with the first card: the undo copy holds the position before the
    // answer, which can still be taken back.
    static void AnswerTheLead()
    {
        auto& d = game::Deal;
        game::BackupGameStatus(game::kPerson, 1);
        const qint16 card = d.PlayerHand[1];
        d.PlayedCards[++d.PlayedCount] = qint16(card - card % 10 + 2);
        d.PlayerHand[1] = game::kEmptySlot;
        ++d.PlayerRemovedCount;
        --d.PlayerLiveCount;
        table::SetCanUndo(true);
    }

    QString gameFile;
};

TEST_F(Backups, AFreshDealIsTwoHundredFortyNineLinesAndReadsBackWhole)
{
    Deal(777);
    game::WriteBackup(1);
    const QByteArray bytes = ReadAll(gameFile);
    const auto lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 249);
    EXPECT_EQ(bytes.count("\r\n"), 249);
    EXPECT_EQ(lines[0], "5");
    EXPECT_EQ(lines[10], "13");                    // the computer's hand count
    EXPECT_EQ(lines.mid(249 - 140), QList<QByteArray>(140, "0"));

    const auto kept = game::Deal;
    // Another deal on the table; reading puts the saved one back.
    game::Deal.DealSeed = 778;
    game::InitiateRedeal(false);
    ASSERT_NE(game::FormatBackup(game::Deal), bytes);
    EXPECT_EQ(game::ReadBackup(1), game::kBackupRestored);
    EXPECT_EQ(game::FormatBackup(game::Deal), bytes);
    EXPECT_EQ(game::Deal.PlayerLiveCount, kept.PlayerLiveCount);
    EXPECT_EQ(game::Deal.OpponentLiveCount, kept.OpponentLiveCount);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

TEST_F(Backups, ADealInPlayRoundTripsWithItsTricksAndScoreEntries)
{
    prefs::Prefs.AllTricks = -1; // every trick scores: score entries from the first trick
    Deal(777);
    for (int i = 0; i < 6 && game::Deal.PlayerLiveCount > 0; ++i)
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
    auto& d = game::Deal;
    ASSERT_GT(d.ScoreEntryCount, 0);
    ASSERT_GT(d.PlayedCount, 2);
    const qint16 honours = d.PlayerHonorsCount;
    const qint16 entries = d.ScoreEntryCount;
    // The spare lines carry any 16-bit value, both ends of the range included.
    d.SpareListA[1] = -32768;
    d.SpareListB[2] = 32767;
    game::WriteBackup(1);
    const QByteArray file = ReadAll(gameFile);
    EXPECT_TRUE(file.contains("\r\n\"Trick\"\r\n"));
    EXPECT_TRUE(file.contains("\r\n-32768\r\n"));

    d.PlayedCount = 0;
    d.ScoreEntryCount = 0;
    d.PlayerHonorsCount = 9;
    d.SpareListA[1] = d.SpareListB[2] = 0;
    EXPECT_EQ(game::ReadBackup(1), game::kBackupRestored);
    EXPECT_EQ(d.SpareListA[1], -32768);
    EXPECT_EQ(d.SpareListB[2], 32767);
    EXPECT_EQ(game::FormatBackup(d), file);
    EXPECT_EQ(d.ScoreEntryCount, entries);
    EXPECT_EQ(d.PlayerHonorsCount, honours); // counted again from the played cards
    EXPECT_EQ(d.DealUntouched, 0);

    // A score entry's text stands between double quotes: the same file with it bare is damage,
    // and the game stays as it was.
    QByteArray bare = file;
    bare.replace("\r\n\"Trick\"\r\n", "\r\nTrick\r\n");
    ASSERT_NE(bare, file);
    WriteAll(gameFile, bare);
    EXPECT_EQ(game::ReadBackup(1), game::kBackupCorrupt);
    EXPECT_EQ(game::FormatBackup(d), file);
}

// The game file of a deal in play cut at every byte, as a person may find it after a copy that
// stopped short: each cut that loses a value is damage, and the game on the table, the fault
// count and the person's other files (the parked copy, the scoreboard, the store)
// stay as they were; only a cut in the last value's line end reads back the whole deal.
TEST_F(Backups, TheGameFileCutAtEveryByteLeavesTheGameAndTheOtherFilesAsTheyWere)
{
    prefs::Prefs.AllTricks = -1;
    Deal(4242);
    for (int i = 0; i < 3 && game::Deal.PlayerLiveCount > 0; ++i)
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_GT(game::Deal.ScoreEntryCount, 0);
    game::WriteBackup(1);
    const QByteArray good = ReadAll(gameFile);
    ASSERT_TRUE(good.endsWith("\r\n"));

    // Another deal on the table: a read that restores puts the kept one back.
    game::Deal.DealSeed = 4243;
    game::InitiateRedeal(false);
    const game::DealState onTable = game::Deal;
    const QByteArray table = game::FormatBackup(game::Deal);
    const QStringList others = {shell::App.MakerFolder + "/casey.cvkoff", scores::ScoreboardPath("Casey"),
                                platform::RegistryFile()};
    for (const QString& f : others)
        if (!QFileInfo::exists(f))
            testsupport::WriteFile(f, "kept " + f.toUtf8() + "\r\n");
    std::map<QString, QByteArray> before;
    for (const QString& f : others)
        before[f] = ReadAll(f);
    ASSERT_NE(table, good);
    const qsizetype lastValue = good.size() - 3;
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        WriteAll(gameFile, good.left(cut));
        if (cut > lastValue) {
            EXPECT_EQ(game::ReadBackup(1), game::kBackupRestored);
            EXPECT_EQ(game::FormatBackup(game::Deal), good);
            game::Deal = onTable;
            continue;
        }
        EXPECT_EQ(game::ReadBackup(1), game::kBackupCorrupt);
        EXPECT_EQ(game::FormatBackup(game::Deal), table);
    }
    EXPECT_EQ(shell::App.FaultCount, 0);
    for (const QString& f : others)
        EXPECT_EQ(ReadAll(f), before[f]) << f.toStdString();
}

// A pipe under the game file's or the parked copy's name restores nothing, the game stays as it
// was, and the game does not wait for a writer to come. Should the open still wait on the pipe, a
// writer opens it once the test is taken as hung: that open succeeds only while a reader waits,
// and the test fails instead of hanging.
TEST_F(Backups, APipeUnderABackupsNameRestoresNothingAndIsNotWaitedOn)
{
    Deal(777);
    const QByteArray live = game::FormatBackup(game::Deal);
    struct Row {
        const char* name;
        int mode;
        QString file;
    } const rows[] = {
        {"the game file", 1, gameFile},
        {"the parked copy", 4, shell::App.MakerFolder + "/casey.cvkoff"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(testsupport::MakePipe(r.file));
        qint16 result = 0;
        const bool waitedOn = testsupport::WaitedOnPipe(r.file, [&] { result = game::ReadBackup(r.mode); });
        QFile::remove(r.file);
        EXPECT_FALSE(waitedOn);
        EXPECT_EQ(result, game::kBackupCorrupt);
        EXPECT_EQ(game::FormatBackup(game::Deal), live);
    }
}

// Rows of hand-made damage to a good file: which line, what it becomes, the result.
struct Damage {
    const char* name;
    int line;             // 0-based; -1 appends; -2, -3 and -4 are the trump suit's and the trick counts'
                          // lines
    const char* value;    // nullptr removes the line
    qint16 result;
};

const Damage kDamage[] = {
    {"another version", 0, "4", game::kBackupOtherVersion},
    {"a word for the version", 0, "five", game::kBackupCorrupt},
    {"another game", 1, "9", game::kBackupOtherGame},
    {"another deal", 3, "9", game::kBackupOtherGame},
    {"one line more", -1, "0", game::kBackupCorrupt},
    {"one line less", 248, nullptr, game::kBackupCorrupt},
    {"a hand slot of 0", 11, "0", game::kBackupCorrupt},
    {"a hand count beyond its table", 10, "71", game::kBackupCorrupt},
    {"a card code out of range", 11, "530", game::kBackupCorrupt},
    {"a marker that no card carries", 11, "17", game::kBackupCorrupt},
    {"a word among the cards", 12, "Ace", game::kBackupCorrupt},
    {"a blank line", 12, "", game::kBackupCorrupt},
    {"a trump suit of 5", -2, "5", game::kBackupCorrupt},
    {"the person's trick count below zero", -3, "-1", game::kBackupCorrupt},
    {"the computer's trick count below zero", -4, "-1", game::kBackupCorrupt},
    {"the computer's trick count beyond its table", -4, "31", game::kBackupCorrupt},
};

TEST_F(Backups, DamagedFilesGiveTheirResultAndLeaveTheGameAsItWas)
{
    Deal(31337);
    game::WriteBackup(1);
    const auto good = Lines(ReadAll(gameFile));
    ASSERT_EQ(good.size(), 249);
    const QByteArray live = game::FormatBackup(game::Deal);
    // The trump suit's line: three lines before the score-entry count, which the 140 spare
    // values follow.
    const int trumpLine = 249 - 140 - 1 - 3;
    // The trick counts, the person's then the computer's, follow the two hands and the stock,
    // each of those after its count.
    const int computerHeld = good[10].toInt();
    const int personHeld = good[16 + computerHeld].toInt();
    const int tricksLine = 21 + computerHeld + personHeld + good[20 + computerHeld + personHeld].toInt();
    for (const Damage& c : kDamage) {
        SCOPED_TRACE(c.name);
        auto lines = good;
        const int at = c.line == -2 ? trumpLine : c.line == -3 ? tricksLine : c.line == -4 ? tricksLine + 1 : c.line;
        if (at == -1)
            lines.append(c.value);
        else if (!c.value)
            lines.removeAt(at);
        else
            lines[at] = c.value;
        WriteAll(gameFile, Join(lines));
        EXPECT_EQ(game::ReadBackup(1), c.result);
        EXPECT_EQ(game::FormatBackup(game::Deal), live);
    }
    QFile::remove(gameFile);
    EXPECT_EQ(game::ReadBackup(1), game::kBackupCorrupt); // missing
    WriteAll(gameFile, QByteArray("\x05\x00\xff\r\n", 4));
    EXPECT_EQ(game::ReadBackup(1), game::kBackupCorrupt); // binary
    WriteAll(gameFile, Join(good).repeated(400));
    EXPECT_EQ(game::ReadBackup(1), game::kBackupCorrupt); // far too long
    EXPECT_EQ(game::FormatBackup(game::Deal), live);
    EXPECT_EQ(shell::App.FaultCount, 0);                  // nothing of a read is reported
}

TEST_F(Backups, CardsHeldTwiceOrAPackNotWholeAreCorrupt)
{
    Deal(99);
    auto& d = game::Deal;
    const auto written = d;
    struct Case {
        const char* name;
        std::function<void(game::DealState&)> spoil;
    } const cases[] = {
        {"a card twice in the stock", [](game::DealState& s) { s.Stock[52] = s.Stock[1]; }},
        {"a card in both hands", [](game::DealState& s) { s.OpponentHand[1] = s.PlayerHand[1]; }},
        {"a held card also played",
         [](game::DealState& s) {
             s.PlayedCount = 1;
             s.PlayedCards[1] = qint16(s.PlayerHand[2] + 2);
         }},
        {"a pack of 51", [](game::DealState& s) { s.PackSize = 51; }},
        {"a stock position past the pack", [](game::DealState& s) { s.StockPosition = 54; }},
        {"a stock position of -1", [](game::DealState& s) { s.StockPosition = -1; }},
        {"a stock position of 0", [](game::DealState& s) { s.StockPosition = 0; }},
        {"a box split of 0", [](game::DealState& s) { s.SplitIndex[0] = 0; }},
        {"a box split past the hand's last slot", [](game::DealState& s) { s.SplitIndex[1] = 71; }},
        {"a box flag of 1", [](game::DealState& s) { s.PlayerBoxActive = 1; }},
        {"a leader of 7", [](game::DealState& s) { s.TrickLeader = 7; }},
        {"a phase of 3", [](game::DealState& s) { s.Phase = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::DealState spoilt = written;
        c.spoil(spoilt);
        WriteAll(gameFile, game::FormatBackup(spoilt));
        EXPECT_EQ(game::ReadBackup(1), game::kBackupCorrupt);
    }
    // The stock always holds the whole pack: its cards stand in the hands too, which is sound.
    WriteAll(gameFile, game::FormatBackup(written));
    EXPECT_EQ(game::ReadBackup(1), game::kBackupRestored);
    // A box may split a hand at its first slot or at its last (70).
    for (qint16 split : {qint16(1), qint16(70)}) {
        SCOPED_TRACE(split);
        game::DealState boxed = written;
        boxed.SplitIndex[0] = boxed.SplitIndex[1] = split;
        WriteAll(gameFile, game::FormatBackup(boxed));
        EXPECT_EQ(game::ReadBackup(1), game::kBackupRestored);
        EXPECT_EQ(d.SplitIndex[0], split);
        EXPECT_EQ(d.SplitIndex[1], split);
    }
}

// The file holds no turn: between tricks the read leaves the turn the game has, and the
// automatic play view keeps naming it; a trick half played gives the answer to the person.
TEST_F(Backups, AGameReadBetweenTricksKeepsWhoseTurnItIs)
{
    Deal(31337);
    auto& d = game::Deal;
    ASSERT_EQ(d.PlayedCount, 0);
    game::WriteBackup(1);
    strategy::Auto.AutoPlayActive = -1;
    d.WhoseTurn = game::kComputer;
    ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
    qint16 code = 0;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString("AutoStep: Opponent's Turn"));
    EXPECT_EQ(code, 902);

    game::DealState led = d;
    led.PlayedCount = 1;
    led.PlayedCards[1] = led.OpponentHand[1];
    led.OpponentHand[1] = game::kEmptySlot;
    WriteAll(gameFile, game::FormatBackup(led));
    ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
    code = 0;
    game::ShowStatusDisplay(code);
    EXPECT_EQ(d.StatusText, QString("AutoStep: Player's Turn"));
    EXPECT_EQ(code, 901);
}

// Every trump a deal can have reads back, the no-trump round's 0 among them; one past either
// end is damage.
TEST_F(Backups, EachTrumpSuitAndNoTrumpsReadBackAndNothingElse)
{
    Deal(31337);
    const auto written = game::Deal;
    const struct {
        qint16 trump;
        qint16 result;
    } cases[] = {
        {0, game::kBackupRestored}, // a no-trump round
        {1, game::kBackupRestored},
        {2, game::kBackupRestored},
        {3, game::kBackupRestored},
        {4, game::kBackupRestored},
        {-1, game::kBackupCorrupt},
        {5, game::kBackupCorrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trump);
        game::DealState saved = written;
        saved.TrumpSuit = c.trump;
        WriteAll(gameFile, game::FormatBackup(saved));
        game::Deal.TrumpSuit = 2;
        EXPECT_EQ(game::ReadBackup(1), c.result);
        EXPECT_EQ(game::Deal.TrumpSuit, c.result == game::kBackupRestored ? c.trump : 2);
    }
}

TEST_F(Backups, LongUnsortedHandsAreNoFault)
{
    Deal(5);
    auto& d = game::Deal;
    // 26 slots in the person's hand: the 13 dealt, then 13 taken from the stock, 11 of them played.
    game::DealState s = d;
    for (int i = 14; i <= 26; ++i)
        s.PlayerHand[i] = i <= 24 ? game::kEmptySlot : s.Stock[27 + i - 14];
    s.HandCount[1] = 26;
    s.PlayerRemovedCount = 11;
    WriteAll(gameFile, game::FormatBackup(s));
    EXPECT_EQ(game::ReadBackup(1), game::kBackupRestored);
    EXPECT_EQ(d.HandCount[1], 26);
    EXPECT_EQ(d.PlayerLiveCount, 15);
}

// A hand may reach its last slot once the stock is taken: the card there is read back and still
// binds the person to follow its suit. While the stock still holds cards for that hand to take,
// there is no slot left for them, and the file is refused as damaged.
TEST_F(Backups, AHandFillingEverySlotKeepsItsLastCardInPlay)
{
    Deal(3); // one diamond
    auto& d = game::Deal;
    // The 13 dealt cards moved to slots 58..70 behind 57 played ones, the last slot holding the
    // hand's only card of its suit.
    qint16 cards[13];
    std::copy(d.PlayerHand + 1, d.PlayerHand + 14, cards);
    const auto single = std::find_if(std::begin(cards), std::end(cards), [&](qint16 c) {
        return std::count_if(std::begin(cards), std::end(cards),
                             [&](qint16 o) { return game::Suitof(o) == game::Suitof(c); }) == 1;
    });
    ASSERT_NE(single, std::end(cards)) << "this deal holds a suit of one card";
    std::swap(*single, cards[12]);
    game::DealState s = d;
    for (int i = 1; i <= 57; ++i)
        s.PlayerHand[i] = game::kEmptySlot;
    std::copy(std::begin(cards), std::end(cards), s.PlayerHand + 58);
    s.HandCount[1] = 70;
    s.PlayerRemovedCount = 57;
    ASSERT_LE(s.StockPosition, s.PackSize) << "the stock still holds cards";
    WriteAll(gameFile, game::FormatBackup(s));
    EXPECT_EQ(game::ReadBackup(1), game::kBackupCorrupt);
    s.StockPosition = qint16(s.PackSize + 1); // the stock taken
    WriteAll(gameFile, game::FormatBackup(s));
    ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
    EXPECT_EQ(d.HandCount[1], 70);
    EXPECT_EQ(d.PlayerHand[70], cards[12]);

    // The computer leads the suit of the last slot's card: only that card may answer.
    const auto led = std::find_if(d.Stock + 27, d.Stock + 53, [&](qint16 c) {
        return game::Suitof(c) == game::Suitof(cards[12]);
    });
    ASSERT_NE(led, d.Stock + 53) << "the stock holds a card of that suit";
    d.PlayedCount = 1;
    d.PlayedCards[1] = *led;
    d.TrickLeader = game::kComputer;
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 58), 15);
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 70), 0);
}

TEST_F(Backups, AFileWithoutADealIsResultFourEvenWithAnEmptyStock)
{
    auto& d = game::Deal;
    d.HandCount[0] = d.HandCount[1] = 0;
    d.PlayedCount = 0;
    d.StockPosition = -1;
    d.DealPending = -1;
    d.TrickNumber = 1;
    WriteAll(gameFile, game::FormatBackup(d)); // a stock never shuffled: all zeros
    const QList<QByteArray> lines = Lines(ReadAll(gameFile));
    EXPECT_EQ(lines[4], "-1"); // the trick counter carries DealPending
    d.DealPending = 0;
    EXPECT_EQ(game::ReadBackup(1), game::kBackupNoDeal);
    EXPECT_EQ(d.DealPending, 0); // nothing of it reached the game

    // A file without a deal may hold no stock at all: still no deal, not damage.
    d.DealPending = -1;
    game::DealState empty = d;
    empty.PackSize = 0;
    WriteAll(gameFile, game::FormatBackup(empty));
    d.DealPending = 0;
    EXPECT_EQ(game::ReadBackup(1), game::kBackupNoDeal);
    EXPECT_EQ(d.DealPending, 0);
}

TEST_F(Backups, TurnFilesAreWrittenOncePerTurnAndCleanedUpForLaterTurns)
{
    Deal(2024);
    auto& d = game::Deal;
    // The deal itself wrote the turn file of the person's first lead.
    EXPECT_TRUE(QFileInfo::exists(shell::App.MakerFolder + "/Turn Data/casey~g1r1t1.cvt"));
    EXPECT_EQ(d.BackupTurn, 1);
    d.GameNumber = 3;
    d.RoundNumber = 2;
    d.BackupTurn = -99;
    table::Services.CanUndo = 0;
    game::WriteBackup(5);
    const QString turn1 = shell::App.MakerFolder + "/Turn Data/casey~g3r2t1.cvt";
    ASSERT_TRUE(QFileInfo::exists(turn1));
    EXPECT_EQ(d.BackupTurn, 1);
    EXPECT_EQ(d.PreviousBackupTurn, -99);
    QFile::remove(turn1);
    game::WriteBackup(5); // the same turn: not written again
    EXPECT_FALSE(QFileInfo::exists(turn1));

    // Turn files 1 to 6 of this deal, one of another deal and one of another player.
    const QString folder = shell::App.MakerFolder + "/Turn Data/";
    d.BackupTurn = -99;
    game::WriteBackup(5);
    const QByteArray one = ReadAll(turn1);
    for (int t = 2; t <= 6; ++t)
        WriteAll(folder + "casey~g3r2t" + QByteArray::number(t) + ".cvt", one);
    WriteAll(folder + "casey~g3r1t1.cvt", one);
    WriteAll(folder + "dana~g3r2t1.cvt", one);
    // Returning to turn 1 keeps turn files up to the restored trick and deletes the rest.
    scores::Board.ReturnTurn = 1;
    EXPECT_EQ(game::ReadBackup(5), game::kBackupRestored);
    EXPECT_EQ(d.BackupTurn, 1);
    QStringList left = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, QStringList({"casey~g3r2t1.cvt", "dana~g3r2t1.cvt"}));

    // A turn without a file changes nothing of the game, not even the turn numbers.
    table::SetCanUndo(true);
    scores::Board.ReturnTurn = 5;
    EXPECT_EQ(game::ReadBackup(5), game::kBackupCorrupt);
    EXPECT_EQ(d.BackupTurn, 1);
    EXPECT_EQ(table::Services.CanUndo, -1);
}

TEST_F(Backups, SavingWhileTheAnswerCanBeTakenBackWritesThePositionBeforeItAndKeepsTheGame)
{
    // Saved by the person, or kept as the program closes: either way the file holds the position
    // before the answer.
    const struct {
        const char* what;
        void (*write)();
    } rows[] = {{"saved", [] { game::WriteBackup(1); }}, {"kept at closing", [] { game::KeepGameInProgress(); }}};
    prefs::Prefs.AutoRestore = -1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Deal(8080);
        auto& d = game::Deal;
        AnswerTheLead();
        // The trick is scored (every trick counts) while the answer can still be taken back.
        prefs::Prefs.AllTricks = -1;
        scores::AddScoreEntry(game::kPerson, "Trick", 1, d.PlayedCards[2], d.PlayedCards[1]);
        ++d.PlayerRoundPoints;
        const QByteArray live = game::FormatBackup(d);

        r.write();
        EXPECT_EQ(game::FormatBackup(d), live);
        EXPECT_EQ(table::Services.CanUndo, -1);
        EXPECT_EQ(game::ReadBackup(1), game::kBackupRestored);
        EXPECT_EQ(d.PlayedCount, 0);
        EXPECT_EQ(gametest::CardsOf(d.PlayerHand, d.HandCount[1]).size(), 13u);
        EXPECT_EQ(scores::RoundDetailsText().toStdString(), "No points scored yet.") << "the trick's score taken back too";
        prefs::Prefs.AllTricks = 0;
    }
}

// Undo of the person's answer to the computer's lead puts the answer back into the hand: the
// hand is whole again, whatever the computer holds, and the trick waits for the answer again.
TEST_F(Backups, UndoPutsTheAnswerBackIntoTheHand)
{
    auto& d = game::Deal;
    gametest::ThreeCardsAgainstTwo(game::kEmptySlot); // the computer led from its second slot
    d.OpponentLiveCount = 1;
    d.PlayedCards[1] = 161;                     // the three of diamonds, led
    d.PlayedCount = 1;
    d.TrickLeader = game::kComputer;
    d.PlayStatus = game::kPersonPlays;
    game::BackupGameStatus(game::kPerson, 1);
    // The answer: the nine of diamonds.
    d.PlayerHand[1] = game::kEmptySlot;
    d.PlayerRemovedCount = 1;
    d.PlayerLiveCount = 2;
    d.PlayedCards[++d.PlayedCount] = 222;
    game::PlayerHilite(2); // the four of clubs picked out before the answer is taken back
    ASSERT_EQ(d.MeldSelectCount, 1);
    table::SetCanUndo(true);
    const QString card = gametest::LongCardSound();
    ASSERT_FALSE(card.isEmpty());

    game::UndoPlayer();
    EXPECT_EQ(platform::WaveFilePlaying().toStdString(), card.toStdString()) << "the hand shows again while the card sound plays";
    EXPECT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
    EXPECT_EQ(d.HandCount[1], 3);
    EXPECT_EQ(d.PlayerLiveCount, 3);
    EXPECT_EQ(d.PlayerRemovedCount, 0);
    EXPECT_EQ(gametest::CardsOf(d.PlayerHand, d.HandCount[1]), (std::vector<int> {220, 40, 50}));
    EXPECT_EQ(d.PlayedCount, 1);
    EXPECT_EQ(d.PlayedCards[1], 161);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(table::Services.CanUndo, 0) << "taken back once";
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(d.PlayerHilites[i], 0) << "no card stays picked out, slot " << i;
    // The answer can be played again at once: nothing picked out holds it back.
    d.SelectedHandPosition = 1;
    game::PlayerDiscard();
    const std::vector<int> held = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
    EXPECT_EQ(std::count(held.begin(), held.end(), 220), 0) << "the nine of diamonds is played";
}

TEST_F(Backups, ADumpAppendsAfterAHeadingAndChangesNoTurn)
{
    Deal(11);
    shell::App.DiagFilePath = shell::App.DataFolder + "/plgdiag.txt";
    WriteAll(shell::App.DiagFilePath, "before\r\n");
    game::Deal.BackupTurn = 4;
    game::WriteBackup(2);
    const QByteArray dump = ReadAll(shell::App.DiagFilePath);
    EXPECT_TRUE(dump.startsWith("before\r\n\"========== casey.cvk ==========\"\r\n5\r\n"));
    EXPECT_EQ(dump.count("\r\n"), 2 + 249);
    EXPECT_EQ(game::Deal.BackupTurn, 4);
}

// The diagnostic dump shows the deal as it is, the answer still being resolved, and takes
// nothing back; the game file written next still holds the position before the answer.
TEST_F(Backups, ADumpKeepsTheAnswerBeingResolvedAndTheSavedGame)
{
    Deal(8080);
    auto& d = game::Deal;
    game::WriteBackup(1);
    const QByteArray saved = ReadAll(gameFile);
    AnswerTheLead();
    shell::App.DiagFilePath = shell::App.DataFolder + "/plgdiag.txt";
    QFile::remove(shell::App.DiagFilePath);
    game::WriteBackup(2);
    d.DealPending = -1; // a scoreboard dump between deals must not take the saved game either
    scores::SaveScoreboard(2);
    d.DealPending = 0;
    const QByteArray dump = ReadAll(shell::App.DiagFilePath);
    const QByteArray heading = "\"========== casey.cvk ==========\"\r\n";
    ASSERT_TRUE(dump.startsWith(heading));
    const QByteArray deal = dump.mid(heading.size(), dump.indexOf("\"==========", heading.size()) - heading.size());
    game::DealState dumped = d;
    ASSERT_EQ(game::ParseBackup(deal, dumped), game::kBackupRestored);
    EXPECT_EQ(dumped.PlayedCount, d.PlayedCount) << "the answer is in the dump";
    EXPECT_EQ(dumped.PlayedCards[d.PlayedCount], d.PlayedCards[d.PlayedCount]);
    EXPECT_EQ(table::Services.CanUndo, -1);
    EXPECT_EQ(ReadAll(gameFile), saved);
}

// The game kept when the program closes holds the person's hand sorted, whatever order the table
// shows; the table keeps its own order.
TEST_F(Backups, TheGameKeptAtClosingHoldsTheHandSortedAndLeavesTheTableAsItIs)
{
    prefs::Prefs.AutoRestore = -1;
    Deal(5);
    auto& d = game::Deal;
    game::KeepGameInProgress();
    const QByteArray fromSorted = ReadAll(gameFile);
    ASSERT_FALSE(fromSorted.isEmpty());
    std::reverse(d.PlayerHand + 1, d.PlayerHand + 14);
    const QByteArray live = game::FormatBackup(d);
    game::KeepGameInProgress();
    EXPECT_EQ(ReadAll(gameFile), fromSorted);
    EXPECT_EQ(game::FormatBackup(d), live);
}

TEST_F(Backups, ASaveOnAFullDiskKeepsThePreviousGameFile)
{
    Deal(606);
    game::WriteBackup(1);
    const QByteArray before = ReadAll(gameFile);
    game::InitiateRedeal(false);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(testsupport::kHungMs / 1000); // only a hung child runs into it
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{rlim_t(200), rlim_t(200)};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(21);
        game::WriteBackup(1);
        ::_exit(shell::App.FaultCount == 1 && shell::App.LastFaultNumber == shell::kErrFileIO ? 0 : 20);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(gameFile), before);
    EXPECT_EQ(QDir(shell::App.DataFolder).entryList({"casey*"}, QDir::Files), QStringList{"casey.cvk"});
}

} // namespace
