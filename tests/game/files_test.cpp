// The game file and its backups at every length: a deal in play as the program writes it, cut at
// every byte, a value left out or added at every place, each value out of range or too long, and
// its line ends mixed. The reader tells each damaged form as damaged and never reads past the
// file's values; only the whole file, in any line ends, reads back as the deal.
#include "tests/support/damage.h"

#include "game/backupfile.h"
#include "game/state.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DamagedForm;

// A deal in play in its third deal of game 4: both hands of twelve slots, one card played from
// each, the whole pack in the stock, two tricks taken and two score entries, one with a text.
game::DealState DealInPlay()
{
    game::DealState d;
    d.GameNumber = 4;
    d.GameStarter = game::kPerson;
    d.RoundNumber = 3;
    d.TrickNumber = 3;
    d.BackupTurn = 5;
    d.PreviousBackupTurn = 4;
    d.OpponentRoundPoints = 20;
    d.PlayerRoundPoints = 10;
    d.OpponentRoundsWon = 1;
    d.PlayerRoundsWon = 1;
    d.OpponentGameTotal = 130;
    d.PlayerGameTotal = 250;
    for (int i = 1; i <= 52; ++i)
        d.Stock[i] = qint16(((i - 1) % 13 + 2) * 10 + (i - 1) / 13 % 3);
    d.PackSize = 52;
    d.StockPosition = 29;
    d.HandCount[0] = d.HandCount[1] = 12;
    for (int i = 1; i <= 12; ++i) {
        d.OpponentHand[i] = d.Stock[i];
        d.PlayerHand[i] = d.Stock[12 + i];
    }
    d.OpponentHand[4] = d.PlayerHand[7] = game::kEmptySlot;
    d.OpponentRemovedCount = d.PlayerRemovedCount = 1;
    d.SplitIndex[0] = 6;
    d.SplitIndex[1] = -1;
    d.PlayerTricks = 1;
    d.OpponentTricks = 1;
    d.TrickWinners[1] = game::kPerson;
    d.TrickWinners[2] = game::kComputer;
    d.PlayedCount = 2;
    d.PlayedCards[1] = qint16(d.Stock[19] / 10 * 10 + 2);
    d.PlayedCards[2] = qint16(d.Stock[4] / 10 * 10 + 2);
    d.PlayStatus = 2;
    d.Phase = 1;
    d.TrickLeader = game::kComputer;
    d.TrumpSuit = 3;
    d.PlayerBoxActive = -1;
    d.ScoreEntryCount = 2;
    d.RoundDetails[1] = {game::kPerson, "Pair of queens", 10, 120, 40};
    d.RoundDetails[2] = {game::kComputer, "", 20, 130, 50};
    d.SpareListA[1] = 7;
    d.SpareListB[70] = 9;
    return d;
}

// What the reader makes of `bytes`, read into a table of game 4, deal 3; a throw fails the test.
qint16 Read(const QByteArray& bytes, game::DealState& into)
{
    into = game::DealState {};
    into.GameNumber = 4;
    into.RoundNumber = 3;
    qint16 result = -1;
    EXPECT_NO_THROW(result = game::ParseBackup(bytes, into)) << "the reader went past the file's values";
    return result;
}

bool Restored(qint16 result)
{
    return result == game::kBackupRestored;
}

TEST(GameFileAtEveryLength, OnlyTheWholeFileInAnyLineEndsReadsBackAsTheDeal)
{
    const QByteArray good = game::FormatBackup(DealInPlay());
    const QList<QByteArray> lines = testsupport::SplitLines(good);
    ASSERT_EQ(lines.size(), 261);
    game::DealState read;
    ASSERT_EQ(Read(good, read), game::kBackupRestored);
    ASSERT_EQ(game::FormatBackup(read), good);

    // The last value and its line end are all that a cut may lose and still read whole.
    const qsizetype lastValue = good.size() - 3;
    for (const DamagedForm& f : testsupport::EveryCut(good)) {
        SCOPED_TRACE(f.Name);
        const qint16 result = Read(f.Bytes, read);
        if (f.CutAt > lastValue) {
            EXPECT_EQ(result, game::kBackupRestored);
            EXPECT_EQ(game::FormatBackup(read), good);
        } else {
            EXPECT_FALSE(Restored(result)) << result;
        }
    }

    // Lines after any mix of line ends, blank lines among them, are the same values.
    const QList<QList<QByteArray>> mixes = {{"\n"}, {"\r"}, {"\n", "\r\n", "\r"}, {"\r\n\r\n", "\n"}, {"\r\r", "\n\n\n"}};
    for (const auto& ends : mixes) {
        SCOPED_TRACE("line ends mixed: " + std::to_string(ends.size()));
        EXPECT_EQ(Read(testsupport::JoinLines(lines, ends), read), game::kBackupRestored);
        EXPECT_EQ(game::FormatBackup(read), good);
    }
}

TEST(GameFileAtEveryLength, AValueMissingAddedOutOfRangeOrTooLongIsDamaged)
{
    const QByteArray good = game::FormatBackup(DealInPlay());
    const QList<QByteArray> lines = testsupport::SplitLines(good);
    const auto quoted = [](const QByteArray& line) { return line.startsWith('"'); };
    struct Form {
        const char* what;
        std::vector<DamagedForm> forms;
    } const kinds[] = {
        {"one value short", testsupport::EachLineLeftOut(lines, "\r\n")},
        {"one value long", testsupport::ALineAddedAtEachPlace(lines, "0", "\r\n")},
        {"a value above 16 bits", testsupport::EachLineChanged(lines, "is 32768", [](const QByteArray&) { return QByteArray("32768"); }, "\r\n")},
        {"a value below 16 bits", testsupport::EachLineChanged(lines, "is -32769", [](const QByteArray&) { return QByteArray("-32769"); }, "\r\n")},
        {"a value of ten thousand digits",
         testsupport::EachLineChanged(lines, "led by 10000 zeros", [&](const QByteArray& l) {
             return quoted(l) ? QByteArray("1") + QByteArray(10000, '0') : QByteArray(10000, '0') + l;
         }, "\r\n")},
    };
    game::DealState read;
    for (const Form& kind : kinds) {
        SCOPED_TRACE(kind.what);
        for (const DamagedForm& f : kind.forms) {
            SCOPED_TRACE(f.Name);
            const qint16 result = Read(f.Bytes, read);
            EXPECT_FALSE(Restored(result)) << result;
            // Past the game and deal numbers nothing but damage can come of it.
            if (f.Line > 3)
                EXPECT_EQ(result, game::kBackupCorrupt);
        }
    }
    // The file ends with its values: a value short or long at the end is damage, not a deal.
    QList<QByteArray> shortOne = lines;
    shortOne.removeLast();
    EXPECT_EQ(Read(testsupport::JoinLines(shortOne, {"\r\n"}), read), game::kBackupCorrupt);
    EXPECT_EQ(Read(good + "0\r\n", read), game::kBackupCorrupt);
}

} // namespace
