// The record files at every length: the scoreboard, the game-record file and the finished games
// that the league table and the hall of fame read from every player's scoreboard. Each is cut at
// every byte, given a value too few or too many at every place, each value just out of its range
// or too long, and its line ends mixed. A cut at a record's end reads the records before it (the
// files have no count: that is as far as they are whole); every other form is refused as
// damaged, never read past the file's values, and the other players' files stay as they were.
#include "tests/support/damage.h"
#include "tests/support/home.h"

#include "scores/playerlist.h"
#include "scores/records.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using testsupport::DamagedForm;

// Two games, the separator (the computer leads) and three deals of the game in progress. Each
// record's last value is a single digit, so a cut inside a record always leaves it short.
const QByteArray kScoreboard = "52,31,3,90,64,1\r\n"
                               "0,0,5,11000,50,2\r\n"
                               "-1,-1,-1,-1,-1,-2\r\n"
                               "52,1234567890,4,12000,33,1\r\n"
                               "52,1234567890,2,12001,20,2\r\n"
                               "52,1234567890,5,40000,10,4\r\n";
// Three games and the end mark; the same single digits at the records' ends.
const QByteArray kGameRecords = "52,31,3,90,64,1\r\n"
                                "0,0,5,11000,50,2\r\n"
                                "52,77,2,11002,40,5\r\n"
                                "-1,-1,-1,-1,-1,-1\r\n";

QList<QByteArray> Values(const QByteArray& line)
{
    return line.split(',');
}

// The file as records of values, one record a line.
QList<QList<QByteArray>> Records(const QByteArray& bytes)
{
    QList<QList<QByteArray>> out;
    for (const QByteArray& l : testsupport::SplitLines(bytes))
        out.append(Values(l));
    return out;
}

QByteArray Join(const QList<QList<QByteArray>>& records, const QByteArray& end = "\r\n")
{
    QByteArray out;
    for (const auto& r : records)
        out += r.join(',') + end;
    return out;
}

// The whole records a cut keeps: those whose last value is whole (the line end may be cut);
// nullopt when the cut falls inside a record.
std::optional<int> WholeRecordsKept(const QByteArray& good, qsizetype cut)
{
    const QList<QByteArray> lines = testsupport::SplitLines(good);
    qsizetype at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype end = at + lines[i].size();
        if (cut <= at)
            return i;
        if (cut < end)
            return std::nullopt;
        at = end + 2;
        if (cut < at)
            return i + 1;
    }
    return int(lines.size());
}

// Each value left out, and "0" added before each value and after the last, at every place.
std::vector<DamagedForm> AValueShortOrLongAtEachPlace(const QByteArray& good)
{
    std::vector<DamagedForm> forms;
    const auto records = Records(good);
    for (int r = 0; r < records.size(); ++r) {
        for (int v = 0; v <= records[r].size(); ++v) {
            const std::string where = "record " + std::to_string(r + 1) + " value " + std::to_string(v + 1);
            auto longer = records;
            longer[r].insert(v, "0");
            forms.push_back({"0 added before " + where, Join(longer), -1, r});
            if (v == records[r].size())
                continue;
            auto shorter = records;
            shorter[r].removeAt(v);
            forms.push_back({where + " left out", Join(shorter), -1, r});
        }
    }
    return forms;
}

// Each value of a record replaced: just past its range (`beyond` gives it for the record and
// value), or led by ten thousand zeros.
template <typename Beyond>
std::vector<DamagedForm> EachValueOutOfRangeOrTooLong(const QByteArray& good, Beyond beyond)
{
    std::vector<DamagedForm> forms;
    const auto records = Records(good);
    for (int r = 0; r < records.size(); ++r) {
        for (int v = 0; v < records[r].size(); ++v) {
            const std::string where = "record " + std::to_string(r + 1) + " value " + std::to_string(v + 1);
            for (const QByteArray& value : beyond(r, v)) {
                auto out = records;
                out[r][v] = value;
                forms.push_back({where + " is " + value.toStdString(), Join(out), -1, r});
            }
            auto out = records;
            out[r][v] = QByteArray(10000, '0') + out[r][v];
            forms.push_back({where + " led by 10000 zeros", Join(out), -1, r});
        }
    }
    return forms;
}

// Line ends of every kind, blank lines among them; the records read as with CR LF.
const QList<QList<QByteArray>> kMixedEnds = {{"\n"}, {"\r"}, {"\n", "\r\n", "\r"}, {"\r\n\r\n", "\n"}, {"\r\r", "\n\n\n"}};

// Ranges of a record's values, as the file's records hold them: pack, seed, skill, date, the
// person's and the computer's points. The games' skill and points are 16-bit, the deals' 32-bit.
const QList<QByteArray> kBeyond16 = {"32768", "-32769"};
const QList<QByteArray> kBeyond32 = {"2147483648", "-2147483649"};
const QList<QByteArray> kBeyondSeed = {"9007199254740993", "-2"};
const QList<QByteArray> kBeyondDate = {"2924131", "-691770"};

QList<QByteArray> BeyondOf(int value, bool wide)
{
    switch (value) {
    case 0: return kBeyond16;
    case 1: return kBeyondSeed;
    case 3: return kBeyondDate;
    default: return wide ? kBeyond32 : kBeyond16;
    }
}

std::optional<scores::ScoreboardContent> ReadScoreboard(const QByteArray& bytes)
{
    std::optional<scores::ScoreboardContent> c;
    QString fault;
    EXPECT_NO_THROW(c = scores::ParseScoreboard(bytes, &fault)) << "the reader went past the file's values";
    if (!c)
        EXPECT_FALSE(fault.isEmpty()) << "a damaged scoreboard says why";
    return c;
}

// The scoreboard's records as it read them, in the file's 6-field form.
QByteArray Written(const scores::ScoreboardContent& c)
{
    return scores::FormatScoreboard(c);
}

TEST(ScoreboardAtEveryLength, ACutReadsTheWholeRecordsBeforeItOrIsDamaged)
{
    const auto whole = ReadScoreboard(kScoreboard);
    ASSERT_TRUE(whole);
    ASSERT_EQ(Written(*whole), kScoreboard);
    const QList<QByteArray> lines = testsupport::SplitLines(kScoreboard);
    for (const DamagedForm& f : testsupport::EveryCut(kScoreboard)) {
        SCOPED_TRACE(f.Name);
        const auto read = ReadScoreboard(f.Bytes);
        const auto kept = WholeRecordsKept(kScoreboard, f.CutAt);
        // Without the separator whole there is no scoreboard.
        if (!kept || *kept < 3) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        QByteArray expected;
        for (int i = 0; i < *kept; ++i)
            expected += lines[i] + "\r\n";
        EXPECT_EQ(Written(*read), expected);
    }
    for (const auto& ends : kMixedEnds) {
        SCOPED_TRACE("line ends mixed: " + std::to_string(ends.size()));
        const auto read = ReadScoreboard(testsupport::JoinLines(lines, ends));
        ASSERT_TRUE(read);
        EXPECT_EQ(Written(*read), kScoreboard);
    }
}

TEST(ScoreboardAtEveryLength, AValueShortLongOutOfRangeOrTooLongIsDamaged)
{
    std::vector<DamagedForm> forms = AValueShortOrLongAtEachPlace(kScoreboard);
    for (DamagedForm& f : EachValueOutOfRangeOrTooLong(kScoreboard, [](int record, int value) {
             return BeyondOf(value, record > 2);
         }))
        forms.push_back(std::move(f));
    for (const DamagedForm& f : forms) {
        SCOPED_TRACE(f.Name);
        EXPECT_FALSE(ReadScoreboard(f.Bytes));
    }
}

std::optional<std::vector<scores::GameRecord>> ReadGameRecords(const QByteArray& bytes)
{
    std::optional<std::vector<scores::GameRecord>> games;
    QString fault;
    EXPECT_NO_THROW(games = scores::ParseGameRecords(bytes, &fault)) << "the reader went past the file's values";
    if (!games)
        EXPECT_FALSE(fault.isEmpty()) << "a damaged game-record file says why";
    return games;
}

QByteArray Written(const std::vector<scores::GameRecord>& games)
{
    QByteArray out;
    for (const auto& g : games)
        out += scores::FormatGameRecord(g);
    return out;
}

TEST(GameRecordFileAtEveryLength, ACutReadsTheWholeGamesBeforeItAndEveryOtherDamageIsRefused)
{
    const QList<QByteArray> lines = testsupport::SplitLines(kGameRecords);
    const QByteArray games = kGameRecords.left(kGameRecords.indexOf("-1,-1,-1"));
    auto whole = ReadGameRecords(kGameRecords);
    ASSERT_TRUE(whole);
    ASSERT_EQ(Written(*whole), games);
    for (const DamagedForm& f : testsupport::EveryCut(kGameRecords)) {
        SCOPED_TRACE(f.Name);
        const auto read = ReadGameRecords(f.Bytes);
        const auto kept = WholeRecordsKept(kGameRecords, f.CutAt);
        if (!kept) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        QByteArray expected;
        for (int i = 0; i < std::min(*kept, 3); ++i)
            expected += lines[i] + "\r\n";
        EXPECT_EQ(Written(*read), expected);
    }
    for (const auto& ends : kMixedEnds) {
        SCOPED_TRACE("line ends mixed: " + std::to_string(ends.size()));
        const auto read = ReadGameRecords(testsupport::JoinLines(lines, ends));
        ASSERT_TRUE(read);
        EXPECT_EQ(Written(*read), games);
    }
    // Values short, long or out of range in the games; what follows the end mark is never read.
    std::vector<DamagedForm> forms = AValueShortOrLongAtEachPlace(games);
    for (DamagedForm& f : EachValueOutOfRangeOrTooLong(games, [](int, int value) { return BeyondOf(value, false); }))
        forms.push_back(std::move(f));
    for (const DamagedForm& f : forms) {
        SCOPED_TRACE(f.Name);
        EXPECT_FALSE(ReadGameRecords(f.Bytes + "-1,-1,-1,-1,-1,-1\r\n"));
    }
}

// Every file of the data folder with its content.
std::map<QString, QByteArray> DataFolder()
{
    std::map<QString, QByteArray> files;
    const QDir dir(shell::App.DataFolder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
        files[f] = testsupport::ReadAll(dir.filePath(f));
    return files;
}

// The finished games of `bytes` as the league table and the hall of fame read them from ann's
// scoreboard; the fault's number when the read raises one.
struct Finished {
    std::vector<scores::FinishedGame> games;
    qint32 fault = 0;
};

Finished ReadFinished(const QByteArray& bytes)
{
    const QString path = shell::App.DataFolder + "/ann.cvs";
    testsupport::WriteAll(path, bytes);
    Finished out;
    try {
        out.games = scores::ReadFinishedGames(path);
    } catch (const shell::Fault& f) {
        out.fault = f.Number;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the reader went past the file's values: " << e.what();
        out.fault = -1;
    }
    return out;
}

QByteArray Written(const std::vector<scores::FinishedGame>& games)
{
    QByteArray out;
    for (const auto& g : games)
        out += QByteArray::number(g.Player) + ',' + QByteArray::number(g.Opponent) + ';';
    return out;
}

constexpr qint32 kTypeMismatch = 13;
constexpr qint32 kPastEnd = 62;

TEST(FinishedGamesAtEveryLength, ACutReadsTheWholeGamesBeforeItOrRaisesTheReadFault)
{
    shell::App.DataFolder = QDir::homePath() + "/data";
    ASSERT_TRUE(QDir().mkpath(shell::App.DataFolder));
    testsupport::WriteAll(shell::App.DataFolder + "/bob.cvs", kScoreboard);
    testsupport::WriteAll(shell::App.DataFolder + "/bob.cvk", "5\r\n");
    const auto othersBefore = DataFolder();

    const QList<QByteArray> lines = testsupport::SplitLines(kScoreboard);
    ASSERT_EQ(Written(ReadFinished(kScoreboard).games), "64,1;50,2;");
    const qsizetype separated = kScoreboard.indexOf("-1,-1,-1,-1,-1,-2") + 17;
    for (const DamagedForm& f : testsupport::EveryCut(kScoreboard)) {
        SCOPED_TRACE(f.Name);
        const Finished read = ReadFinished(f.Bytes);
        // The finished games end at the separator: the deals after it are never read.
        if (f.CutAt >= separated) {
            EXPECT_EQ(read.fault, 0);
            EXPECT_EQ(Written(read.games), "64,1;50,2;");
            continue;
        }
        const auto kept = WholeRecordsKept(kScoreboard, f.CutAt);
        // The width of the records is told by the first line's commas: cut inside it to one or
        // three commas, what is left reads as a record of the two- or four-value form.
        const QList<QByteArray> left = Values(f.Bytes);
        if (!kept && (left.size() == 2 || left.size() == 4) && read.fault == 0) {
            EXPECT_EQ(Written(read.games), left[left.size() - 2] + ',' + left.last() + ';');
            continue;
        }
        if (!kept) {
            // A record cut short: past the end, or a value left that is no number ("-").
            EXPECT_TRUE(read.fault == kPastEnd || read.fault == kTypeMismatch) << read.fault;
            continue;
        }
        EXPECT_EQ(read.fault, 0);
        EXPECT_EQ(Written(read.games), QByteArray("64,1;50,2;").left(*kept >= 2 ? 10 : *kept * 5));
    }
    // The finished games end at the separator: what follows is never read.
    for (const auto& ends : kMixedEnds) {
        SCOPED_TRACE("line ends mixed: " + std::to_string(ends.size()));
        const Finished read = ReadFinished(testsupport::JoinLines(lines, ends));
        EXPECT_EQ(read.fault, 0);
        EXPECT_EQ(Written(read.games), "64,1;50,2;");
    }
    // One value short at the end of the games reads past the file's end; one value long turns the
    // next record; a value out of range or too long is refused.
    const QByteArray games = kScoreboard.left(kScoreboard.indexOf("-1,-1,-1"));
    struct Row {
        const char* what;
        QByteArray bytes;
        qint32 fault;
    } const rows[] = {
        {"the last value left out", games.left(games.size() - 4) + "\r\n", kPastEnd},
        {"a value added at the end", games.left(games.size() - 2) + ",0\r\n", kPastEnd},
        {"the person's points beyond 16 bits", "52,31,3,90,32768,1\r\n", shell::kErrOverflow},
        {"the computer's points below 16 bits", "52,31,3,90,64,-32769\r\n", shell::kErrOverflow},
        {"a value of a hundred thousand digits", "52,31,3," + QByteArray(100000, '9') + ",64,1\r\n", kTypeMismatch},
        {"a word among the values", "52,31,three,90,64,1\r\n", kTypeMismatch},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ReadFinished(r.bytes).fault, r.fault);
    }
    QFile::remove(shell::App.DataFolder + "/ann.cvs");
    EXPECT_EQ(DataFolder(), othersBefore);
}

} // namespace
