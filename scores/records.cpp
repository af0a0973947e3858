#include "scores/records.h"

#include "shell/log.h"
#include "shell/state.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace scores {

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray Number(qint64 n)
{
    return QByteArray::number(n);
}

// Seeds are whole numbers of up to ten digits; written in full, never with an exponent.
QByteArray SeedText(double seed)
{
    return QByteArray::number(seed, 'f', 0);
}

// Reads records of `fields` values from `values` at `at`, typed by `limits`. A value is taken by
// a checked index: a record that Left() let through short fails instead of reading past the list.
struct Reader {
    const std::vector<RecordValue>& values;
    size_t at = 0;
    QString fault;

    bool Left(int fields) const { return at + size_t(fields) <= values.size(); }

    std::optional<qint64> Take(qint64 low, qint64 high, const char* what)
    {
        const RecordValue& v = values.at(at);
        auto n = RecordNumber(v, low, high);
        if (!n)
            fault = QString("value %1 (%2) is not a number that fits: \"%3\"")
                        .arg(at + 1)
                        .arg(what)
                        .arg(QString::fromLatin1(v.Text.left(40)));
        ++at;
        return n;
    }
};

constexpr qint64 k16Low = -32768, k16High = 32767;
constexpr qint64 k32Low = -2147483647LL - 1, k32High = 2147483647LL;
// A seed is kept as a double: any whole number a double holds exactly. Below it, only -1 (no
// seed drawn yet); the shuffle takes no other negative seed.
constexpr qint64 kSeedLimit = 9007199254740992LL;
constexpr qint64 kSeedLow = -1;
// A date code counts days from 1 January 1994; the score window turns it into a date serial
// (days from 30 December 1899), which must stay a date of the years 100 to 9999.
constexpr qint64 kDateLow = -657434 - 34335, kDateHigh = 2958465 - 34335;

void SetFault(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

// The form of a scoreboard file: commas in its first line, up to the first line feed.
int FieldsOf(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    const int commas = int((end < 0 ? bytes : bytes.left(end)).count(','));
    if (commas == 1)
        return 2;
    if (commas == 3)
        return 4;
    return 6;
}

} // namespace

std::optional<std::vector<RecordValue>> SplitRecordValues(const QByteArray& bytes)
{
    std::vector<RecordValue> out;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Line ends before the first value and after the last separate nothing.
    while (i < n && IsLineEnd(bytes[i]))
        ++i;
    while (i < n) {
        RecordValue v;
        while (i < n && IsBlank(bytes[i]))
            ++i;
        if (i < n && bytes[i] == '"') {
            const qsizetype close = bytes.indexOf('"', i + 1);
            if (close < 0)
                return std::nullopt;
            v.Text = bytes.mid(i + 1, close - i - 1);
            v.Quoted = true;
            i = close + 1;
            while (i < n && IsBlank(bytes[i]))
                ++i;
            if (i < n && bytes[i] != ',' && !IsLineEnd(bytes[i]))
                return std::nullopt;
        } else {
            const qsizetype start = i;
            while (i < n && bytes[i] != ',' && !IsLineEnd(bytes[i]))
                ++i;
            v.Text = bytes.mid(start, i - start);
        }
        out.push_back(std::move(v));
        if (i >= n)
            break;
        if (bytes[i] == ',') {
            ++i;
            // A comma closing a line leaves an empty value before the line end.
            if (i >= n || IsLineEnd(bytes[i]))
                out.push_back({});
            continue;
        }
        while (i < n && IsLineEnd(bytes[i]))
            ++i;
    }
    return out;
}

std::optional<qint64> RecordNumber(const RecordValue& value, qint64 low, qint64 high)
{
    if (value.Quoted)
        return std::nullopt;
    const QByteArray t = value.Text.trimmed();
    qsizetype i = t.startsWith('-') ? 1 : 0;
    // More digits than any 64-bit number has is no number this program wrote.
    if (i >= t.size() || t.size() - i > 18)
        return std::nullopt;
    qint64 n = 0;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9')
            return std::nullopt;
        n = n * 10 + (t[k] - '0');
    }
    if (i == 1)
        n = -n;
    if (n < low || n > high)
        return std::nullopt;
    return n;
}

std::optional<ScoreboardContent> ParseScoreboard(const QByteArray& bytes, QString* fault)
{
    const auto values = SplitRecordValues(bytes);
    if (!values) {
        SetFault(fault, "a quoted value is broken");
        return std::nullopt;
    }
    ScoreboardContent c;
    c.Fields = FieldsOf(bytes);
    Reader r{*values, 0, {}};
    const int f = c.Fields;

    bool separated = false;
    while (!separated) {
        if (!r.Left(f)) {
            SetFault(fault, "no separator record");
            return std::nullopt;
        }
        GameRecord g;
        if (f == 6) {
            auto pack = r.Take(k16Low, k16High, "pack");
            auto seed = r.Take(kSeedLow, kSeedLimit, "seed");
            auto skill = r.Take(k16Low, k16High, "skill");
            auto date = r.Take(kDateLow, kDateHigh, "date");
            if (!pack || !seed || !skill || !date)
                break;
            g.Pack = qint16(*pack);
            g.Seed = double(*seed);
            g.Skill = qint16(*skill);
            g.Date = qint32(*date);
        } else if (f == 4) {
            auto skill = r.Take(k16Low, k16High, "skill");
            auto date = r.Take(kDateLow, kDateHigh, "date");
            if (!skill || !date)
                break;
            g.Skill = qint16(*skill);
            g.Date = qint32(*date);
        } else {
            g.Skill = -1;
        }
        auto player = r.Take(k16Low, k16High, "person's points");
        auto opponent = r.Take(k16Low, k16High, "computer's points");
        if (!player || !opponent)
            break;
        g.PlayerPoints = qint16(*player);
        g.OpponentPoints = qint16(*opponent);
        if (g.PlayerPoints == -1 && (g.OpponentPoints == -1 || g.OpponentPoints == -2)) {
            c.StarterCode = g.OpponentPoints;
            separated = true;
        } else if (f == 6 && g.Pack == -1 && g.Seed == -1) {
            // The game-record file ends its games at such a record: taken as a game here, every
            // game after it would be lost from the scoreboard at the next save.
            SetFault(fault, QString("game %1 holds the end mark of the game records (pack -1, seed -1)")
                                .arg(c.Games.size() + 1));
            return std::nullopt;
        } else {
            c.Games.push_back(g);
        }
    }
    if (!separated) {
        SetFault(fault, r.fault);
        return std::nullopt;
    }
    // The game number that follows the last game must stay a 16-bit number.
    if (c.Games.size() >= size_t(k16High)) {
        SetFault(fault, "more games than a game number counts");
        return std::nullopt;
    }

    while (r.at < values->size()) {
        if (!r.Left(f)) {
            SetFault(fault, "a deal record cut short");
            return std::nullopt;
        }
        RoundRecord d;
        if (f == 6) {
            auto pack = r.Take(k16Low, k16High, "pack");
            auto seed = r.Take(kSeedLow, kSeedLimit, "seed");
            if (!pack || !seed) {
                SetFault(fault, r.fault);
                return std::nullopt;
            }
            d.Pack = qint16(*pack);
            d.Seed = double(*seed);
        }
        if (f >= 4) {
            auto skill = r.Take(k32Low, k32High, "skill");
            auto date = r.Take(kDateLow, kDateHigh, "date");
            if (!skill || !date) {
                SetFault(fault, r.fault);
                return std::nullopt;
            }
            d.Skill = qint32(*skill);
            d.Date = qint32(*date);
        } else {
            d.Skill = -1;
        }
        auto player = r.Take(k32Low, k32High, "person's points");
        auto opponent = r.Take(k32Low, k32High, "computer's points");
        if (!player || !opponent) {
            SetFault(fault, r.fault);
            return std::nullopt;
        }
        d.PlayerPoints = qint32(*player);
        d.OpponentPoints = qint32(*opponent);
        c.Rounds.push_back(d);
        // The deal number that follows the last deal must stay a 16-bit number.
        if (c.Rounds.size() >= size_t(k16High)) {
            SetFault(fault, "more deals than a deal number counts");
            return std::nullopt;
        }
    }
    return c;
}

std::optional<std::vector<GameRecord>> ParseGameRecords(const QByteArray& bytes, QString* fault)
{
    const auto values = SplitRecordValues(bytes);
    if (!values) {
        SetFault(fault, "a quoted value is broken");
        return std::nullopt;
    }
    std::vector<GameRecord> games;
    Reader r{*values, 0, {}};
    while (r.at < values->size()) {
        if (!r.Left(6)) {
            SetFault(fault, "a game record cut short");
            return std::nullopt;
        }
        auto pack = r.Take(k16Low, k16High, "pack");
        auto seed = r.Take(kSeedLow, kSeedLimit, "seed");
        auto skill = r.Take(k16Low, k16High, "skill");
        auto date = r.Take(kDateLow, kDateHigh, "date");
        auto player = r.Take(k16Low, k16High, "person's points");
        auto opponent = r.Take(k16Low, k16High, "computer's points");
        if (!pack || !seed || !skill || !date || !player || !opponent) {
            SetFault(fault, r.fault);
            return std::nullopt;
        }
        if (*pack == -1 && *seed == -1)
            break;
        games.push_back({qint16(*pack), double(*seed), qint16(*skill), qint32(*date), qint16(*player),
                         qint16(*opponent)});
    }
    return games;
}

QByteArray FormatGameRecord(const GameRecord& g)
{
    return Number(g.Pack) + ',' + SeedText(g.Seed) + ',' + Number(g.Skill) + ',' + Number(g.Date) + ','
           + Number(g.PlayerPoints) + ',' + Number(g.OpponentPoints) + "\r\n";
}

QByteArray FormatRoundRecord(const RoundRecord& d)
{
    return Number(d.Pack) + ',' + SeedText(d.Seed) + ',' + Number(d.Skill) + ',' + Number(d.Date) + ','
           + Number(d.PlayerPoints) + ',' + Number(d.OpponentPoints) + "\r\n";
}

QByteArray FormatSeparator(qint16 starterCode)
{
    return "-1,-1,-1,-1,-1," + Number(starterCode) + "\r\n";
}

QByteArray FormatScoreboard(const ScoreboardContent& content)
{
    QByteArray out;
    out.reserve(qsizetype(32 * (content.Games.size() + content.Rounds.size() + 1)));
    for (const GameRecord& g : content.Games)
        out += FormatGameRecord(g);
    out += FormatSeparator(content.StarterCode);
    for (const RoundRecord& d : content.Rounds)
        out += FormatRoundRecord(d);
    return out;
}

QString ScoreboardPath(const QString& player)
{
    return shell::App.DataFolder + "/" + player.toLower() + ".cvs";
}

QString ParkedScoreboardPath(const QString& player)
{
    return shell::App.MakerFolder + "/" + player.toLower() + ".cvsoff";
}

QString GameInProgressPath(const QString& player)
{
    return shell::App.DataFolder + "/" + player.toLower() + ".cvk";
}

QString DamagedScoreboardPath(const QString& player)
{
    return ScoreboardPath(player) + ".bad";
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    // Never fall back to writing the target in place: that is what leaves half a file.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        out.commit(); // removes the temporary file
        return false;
    }
    return out.commit();
}

bool AppendToFile(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: a short write shows at once, and nothing is left to flush when cutting back.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 before = f.size();
    const bool written = f.write(bytes) == bytes.size() && ::fsync(f.handle()) == 0;
    if (!written) {
        // A record cut in half would make the next read fail: take it back whole.
        if (::ftruncate(f.handle(), before) != 0)
            qCWarning(lcScores) << "a failed append could not be cut back:" << path;
        return false;
    }
    return true;
}

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 limit)
{
    QFile f(path);
    // Only a regular file is read: a pipe under a kept file's name would keep the game waiting for
    // a writer for ever.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.read(limit + 1);
    if (bytes.size() > limit || f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

qint32 DateCode()
{
    return qint32(QDate(1994, 1, 1).daysTo(QDate::currentDate()));
}

qint32 DateDecode(qint32 code)
{
    return qint32(QDate(1899, 12, 30).daysTo(QDate(1994, 1, 1))) + code;
}

} // namespace scores
