// The record files' text: every form of the scoreboard file the reader meets, the corrupt ones
// among them, and the exact text the writer gives.
#include "scores/records.h"

#include <gtest/gtest.h>

namespace {

using scores::GameRecord;
using scores::RoundRecord;

// These tests feed byte strings straight to the record readers and compare the parsed fields, or
// the refusal, with expected values; the writer is checked byte for byte. A table of ReadCase rows
// drives the main test: each row's bytes go through ParseScoreboard, and fields decides whether
// the other columns are compared or only a refusal with a fault text is expected. The remaining
// tests cover what counts alone can't show: filled-in defaults, wide numbers, the round trip
// through FormatScoreboard, the separate game record reader, the value splitter and the date
// codes.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    int fields;         // 0: corrupt
    int games;
    // The separator's last value, so a file divided by "-1,-1,-1,-1,-1,-2" gives -2; a 2-field
    // "-1,-2" gives the same.
    qint16 starter;
    int rounds;
};

// Repeats one row, to build files at the 16-bit limits without spelling them out; a count of 0
// gives empty bytes.
QByteArray Rows(const char* row, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += row;
    return out;
}

// Limits come in pairs, the last accepted value and the first refused one. Date code 2924130
// passes and 2924131 fails: adding the 34335 that DateDecode gives for code 0 makes 2958465, the
// serial of 31 December 9999. At the other end -691769 passes and -691770 fails. Likewise 32766
// records leave 32767 for the next number, while 32767 records would need 32768.
const ReadCase kReads[] = {
    {"fresh file", "-1,-1,-1,-1,-1,-1\r\n", 6, 0, -1, 0},
    {"games and deals", "52,31,3,90,64,41\r\n52,77,2,91,40,52\r\n-1,-1,-1,-1,-1,-2\r\n52,123,4,95,3,1\r\n", 6, 2, -2, 1},
    {"2-field form", "50,41\r\n30,52\r\n-1,-2\r\n5,3\r\n", 2, 2, -2, 1},
    {"4-field form", "3,90,50,41\r\n-1,-1,-1,-1\r\n2,95,4,6\r\n2,96,1,6\r\n", 4, 1, -1, 2},
    {"line feeds alone and a blank line", "52,31,3,90,64,41\n\n-1,-1,-1,-1,-1,-1\n", 6, 1, -1, 0},
    {"values across lines", "52\r\n31\r\n3,90\r\n64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 6, 1, -1, 0},
    {"blanks and no final line end", " 52 , 31 ,3,90,64,41\r\n-1,-1,-1,-1,-1,-1", 6, 1, -1, 0},
    {"separator with other first values", "52,31,3,90,64,41\r\n0,0,0,0,-1,-1\r\n", 6, 1, -1, 0},
    {"no seed drawn yet and the last date", "52,-1,3,2924130,64,41\r\n-1,-1,-1,-1,-1,-1\r\n52,-1,3,-691769,1,2\r\n", 6, 1, -1, 1},
    {"more than 80 deals", "-1,-1,-1,-1,-1,-1\r\n" + Rows("52,9,3,12000,2,1\r\n", 120), 6, 0, -1, 120},
    // The number of the game or deal that follows the last one must still be a 16-bit number.
    {"32766 games", Rows("5,3\r\n", 32766) + "-1,-1\r\n", 2, 32766, -1, 0},
    {"32766 deals", "-1,-1\r\n" + Rows("5,3\r\n", 32766), 2, 0, -1, 32766},

    {"empty file", "", 0, 0, 0, 0},
    {"no separator", "52,31,3,90,64,41\r\n52,77,2,91,40,52\r\n", 0, 0, 0, 0},
    {"cut inside a game", "52,31,3,90,6", 0, 0, 0, 0},
    {"cut inside a deal", "-1,-1,-1,-1,-1,-1\r\n52,31,3,9", 0, 0, 0, 0},
    {"a word", "52,31,three,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"binary bytes", QByteArray("\x00\x01\xff\xfe,\x7f\r\n", 7), 0, 0, 0, 0},
    {"points beyond 16 bits", "52,31,3,90,40000,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"an over-long number", Rows("9", 60) + ",1\r\n-1,-1\r\n", 0, 0, 0, 0},
    {"an empty value", "52,,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a comma closing the last line", "-1,-1,-1,-1,-1,-1,\r\n", 0, 0, 0, 0},
    {"a seed with an exponent", "52,3.1E+07,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a plus sign", "52,+31,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a quoted number", "\"52\",31,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a game holding the game records' end mark", "52,31,3,90,64,41\r\n-1,-1,2,91,40,52\r\n-1,-1,-1,-1,-1,-2\r\n", 0, 0, 0, 0},
    {"a game seed below -1", "52,-2,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a deal seed below -1", "-1,-1,-1,-1,-1,-1\r\n52,-2,3,90,4,1\r\n", 0, 0, 0, 0},
    {"a game date code a day past 9999", "52,31,3,2924131,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a game date code a day before the year 100", "52,31,3,-691770,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a 4-field game date code near 2^31", "3,2147483600,50,41\r\n-1,-1,-1,-1\r\n", 0, 0, 0, 0},
    {"a deal date code near 2^31", "-1,-1,-1,-1,-1,-1\r\n52,31,3,2147483647,4,1\r\n", 0, 0, 0, 0},
    {"32767 games", Rows("5,3\r\n", 32767) + "-1,-1\r\n", 0, 0, 0, 0},
    {"32767 deals", "-1,-1\r\n" + Rows("5,3\r\n", 32767), 0, 0, 0, 0},
    {"a quote left open", "\"52,31,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n", 0, 0, 0, 0},
};

TEST(ScoreboardFile, EveryFormReadsAndEveryCorruptFileIsRefused)
{
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        QString fault;
        const auto content = scores::ParseScoreboard(c.bytes, &fault);
        // A refused file must give both no content and a reason. The row's other columns are not
        // compared, and the continue keeps the empty optional from being dereferenced below.
        if (c.fields == 0) {
            EXPECT_FALSE(content.has_value());
            EXPECT_FALSE(fault.isEmpty());
            continue;
        }
        // An ASSERT leaves the whole test, so a valid row that is refused also stops the rows
        // after it from being checked.
        ASSERT_TRUE(content.has_value()) << fault.toStdString();
        EXPECT_EQ(content->Fields, c.fields);
        EXPECT_EQ(int(content->Games.size()), c.games);
        EXPECT_EQ(content->StarterCode, c.starter);
        EXPECT_EQ(int(content->Rounds.size()), c.rounds);
    }
}

TEST(ScoreboardFile, OlderFormsFillTheMissingFields)
{
    const auto two = scores::ParseScoreboard("50,41\r\n-1,-1\r\n5,3\r\n");
    ASSERT_TRUE(two);
    const GameRecord& g = two->Games[0];
    EXPECT_EQ(g.Pack, 0);
    EXPECT_EQ(g.Seed, 0);
    // A missing skill becomes -1, while missing pack, seed and date become 0.
    EXPECT_EQ(g.Skill, -1);
    EXPECT_EQ(g.Date, 0);
    EXPECT_EQ(g.PlayerPoints, 50);
    EXPECT_EQ(g.OpponentPoints, 41);
    EXPECT_EQ(two->Rounds[0].Skill, -1);
    EXPECT_EQ(two->Rounds[0].PlayerPoints, 5);

    // Four columns are skill, date and the two points; the separator is four values wide too, and
    // its last one still carries the starter.
    const auto four = scores::ParseScoreboard("3,90,50,41\r\n-1,-1,-1,-2\r\n2,95,4,6\r\n");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->Games[0].Skill, 3);
    EXPECT_EQ(four->Games[0].Date, 90);
    EXPECT_EQ(four->StarterCode, -2);
    EXPECT_EQ(four->Rounds[0].Date, 95);
    EXPECT_EQ(four->Rounds[0].OpponentPoints, 6);
}

TEST(ScoreboardFile, WideValuesKeepTheirWidth)
{
    // A ten-digit seed and a date code past 32767 in a deal row.
    const auto c = scores::ParseScoreboard("52,4000000000,5,12000,70,20\r\n-1,-1,-1,-1,-1,-1\r\n52,4000000000,5,40000,2,1\r\n");
    ASSERT_TRUE(c);
    // The seed is past the signed 32-bit limit of 2147483647. Exact comparison is sound because a
    // double holds whole numbers of this size exactly.
    EXPECT_EQ(c->Games[0].Seed, 4000000000.0);
    // In 16 bits 40000 would wrap to -25536.
    EXPECT_EQ(c->Rounds[0].Date, 40000);
}

TEST(ScoreboardFile, IsWrittenInTheSixFieldFormWithLineEndsAndWholeSeeds)
{
    scores::ScoreboardContent c;
    // The initialisers follow the file's column order. The second game holds the defaults that a
    // 2-field row is given, and they are written out as ordinary values.
    c.Games = {{52, 31, 3, 90, 64, 41}, {0, 0, -1, 0, 50, 41}};
    c.StarterCode = -2;
    // The seed must come out in plain digits, since the reader refuses an exponent.
    c.Rounds = {{52, 1234567890, 4, 40000, 3, 1}};
    const QByteArray expected = "52,31,3,90,64,41\r\n0,0,-1,0,50,41\r\n-1,-1,-1,-1,-1,-2\r\n52,1234567890,4,40000,3,1\r\n";
    EXPECT_EQ(scores::FormatScoreboard(c), expected);

    const auto back = scores::ParseScoreboard(expected);
    ASSERT_TRUE(back);
    // Formatting what was just parsed must give the same bytes, so a value the reader dropped or
    // moved would show here.
    EXPECT_EQ(scores::FormatScoreboard(*back), expected);
}

TEST(GameRecordFile, ReadsGameRecordsUpToAnEndLine)
{
    const auto games = scores::ParseGameRecords("52,31,3,90,64,41\r\n0,0,2,91,10,52\r\n-1,-1,0,0,0,0\r\n52,5,5,5,5,5\r\n");
    ASSERT_TRUE(games);
    // Pack and seed both -1 end the list even though the points are 0, and the valid row after
    // that line is not returned.
    ASSERT_EQ(games->size(), 2u);
    EXPECT_EQ((*games)[1].Skill, 2);
    EXPECT_EQ((*games)[1].OpponentPoints, 52);
    // No text is an empty list here, whereas ParseScoreboard refuses an empty file.
    EXPECT_TRUE(scores::ParseGameRecords("")->empty());
    EXPECT_FALSE(scores::ParseGameRecords("52,31,3,90,64\r\n")); // a broken line
    EXPECT_FALSE(scores::ParseGameRecords("52,31,3,90,x,41\r\n"));
    // What the scoreboard's reader refuses, this one refuses too.
    EXPECT_FALSE(scores::ParseGameRecords("52,-2,3,90,64,41\r\n"));
    EXPECT_FALSE(scores::ParseGameRecords("52,31,3,2147483600,64,41\r\n"));
    // A number padded with zeros reads up to eighteen digits; past that it is no number.
    const auto padded = scores::ParseGameRecords("52,31,3,90,64,000000000000000041\r\n");
    ASSERT_TRUE(padded);
    // The end line is optional: this text stops after its only game.
    ASSERT_EQ(padded->size(), 1u);
    EXPECT_EQ((*padded)[0].OpponentPoints, 41);
    // The limit counts digits, not size: the value is still 41, but it takes nineteen digits.
    EXPECT_FALSE(scores::ParseGameRecords("52,31,3,90,64,0000000000000000041\r\n"));
}

TEST(RecordValues, SplitAtCommasAndLineEndsAndKeepQuotedTexts)
{
    const auto v = scores::SplitRecordValues("\r\n1,\"a, b\"\r\n\r\n-3\n\"\"");
    // Line ends separate values just as commas do, and blank lines add none, so this text holds
    // four: 1, the quoted text with its comma, -3 and the empty quoted text.
    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), 4u);
    EXPECT_EQ((*v)[0].Text, "1");
    EXPECT_EQ((*v)[1].Text, "a, b");
    EXPECT_TRUE((*v)[1].Quoted);
    // The two numbers after the value are the lowest and highest accepted, here the 16-bit range.
    EXPECT_EQ(scores::RecordNumber((*v)[2], -32768, 32767), -3);
    // An empty quoted text is a value in its own right, and Quoted is what marks it.
    EXPECT_TRUE((*v)[3].Quoted);
    EXPECT_TRUE((*v)[3].Text.isEmpty());
    // Text straight after a closing quote fails the whole split, not just that value.
    EXPECT_FALSE(scores::SplitRecordValues("\"a\"b,1"));
}

TEST(DateCodes, CountFromTheFirstOfJanuary1994)
{
    EXPECT_EQ(scores::DateDecode(0), 34335);   // 1 January 1994 as a date serial
    // Codes count days: 34335 + 90 = 34425, which is 1 April 1994. Negative codes reach back
    // before 1994.
    EXPECT_EQ(scores::DateDecode(90), 34425);
    EXPECT_EQ(scores::DateDecode(-1), 34334);
    // Today lies after 1 January 2026 (day 11688) on any machine that runs these tests.
    EXPECT_GT(scores::DateCode(), 11688);
}

} // namespace
