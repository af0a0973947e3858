#pragma once
// The record files: the per-player scoreboard (.cvs) and the game-record file. Their text form,
// their names, and the two ways they reach the disk: replaced whole through a temporary file
// beside the target, or one record appended. Either way a failed write leaves what was there.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace scores {

struct GameRecord {
    qint16 Pack = 0;           // 0: the game cannot be replicated
    double Seed = 0;
    qint16 Skill = 0;          // -1 when converted from the 2-field form
    qint32 Date = 0;
    qint16 PlayerPoints = 0;
    qint16 OpponentPoints = 0;
};

struct RoundRecord {
    qint16 Pack = 0;
    double Seed = 0;
    qint32 Skill = 0;
    qint32 Date = 0;
    qint32 PlayerPoints = 0;
    qint32 OpponentPoints = 0;
};

struct ScoreboardContent {
    int Fields = 6;            // values a record holds in the file: 2, 4 or 6
    std::vector<GameRecord> Games;
    qint16 StarterCode = -1;   // the separator's last value: -1 the person leads, -2 the computer
    std::vector<RoundRecord> Rounds;
};

// Separator codes and the side that leads the game's first deal.
inline constexpr qint16 kPersonStartsCode = -1;
inline constexpr qint16 kComputerStartsCode = -2;

// A record file larger than this is not one the program wrote.
inline constexpr qint64 kRecordFileLimit = 8 * 1024 * 1024;

// The values of a record file in order: split at commas and at line ends (a run of line ends,
// blank lines included, is one break). A value in double quotes is a text. nullopt for a quote
// left open or text after a closing quote.
struct RecordValue {
    QByteArray Text;
    bool Quoted = false;
};
std::optional<std::vector<RecordValue>> SplitRecordValues(const QByteArray& bytes);

// A whole number in plain decimal (an optional minus sign, digits, blanks around it) within
// [low, high]; nullopt otherwise.
std::optional<qint64> RecordNumber(const RecordValue& value, qint64 low, qint64 high);

// The scoreboard file in any of its three forms; nullopt with the reason in `fault` when it is
// corrupt (no separator, a value that is not a number or does not fit, a record cut short).
std::optional<ScoreboardContent> ParseScoreboard(const QByteArray& bytes, QString* fault = nullptr);
// The game-record file: 6-field game records; a record of pack -1 and seed -1 ends them.
std::optional<std::vector<GameRecord>> ParseGameRecords(const QByteArray& bytes, QString* fault = nullptr);

QByteArray FormatGameRecord(const GameRecord& record);
QByteArray FormatRoundRecord(const RoundRecord& record);
QByteArray FormatSeparator(qint16 starterCode);
QByteArray FormatScoreboard(const ScoreboardContent& content); // always the 6-field form

// Files named by the player: always the lower-case name.
QString ScoreboardPath(const QString& player);        // data folder, ".cvs"
QString ParkedScoreboardPath(const QString& player);  // maker folder, ".cvsoff"
QString GameInProgressPath(const QString& player);    // data folder, ".cvk"
QString DamagedScoreboardPath(const QString& player); // data folder, ".cvs.bad"

// Writes a temporary file in the target's folder, checks every write and renames it over the
// target. False, with the target untouched and no temporary file left, when any step fails.
bool SaveWholeFile(const QString& path, const QByteArray& bytes);
// Appends and checks; a failed append is cut back to the file's former length.
bool AppendToFile(const QString& path, const QByteArray& bytes);
// The whole file; nullopt when it is missing, unreadable or longer than `limit` bytes.
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 limit);

qint32 DateCode();                 // days since 1 January 1994, that day 0
qint32 DateDecode(qint32 code);    // the date serial that counts 30 December 1899 as day 0

} // namespace scores
