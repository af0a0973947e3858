#include "scores/entry.h"

#include "game/rules.h"
#include "game/state.h"
#include "shell/error.h"
#include "strategy/state.h"

#include <QFileInfo>

namespace scores {

void AddScoreEntry(qint16 side, const QString& text, qint16 points, qint16 winCard, qint16 loseCard)
{
    shell::Trap("Scoring:AddScoreEntry", [&] {
        auto& d = game::Deal;
        if (d.ScoreEntryCount >= game::kRoundDetails)
            return;
        d.ScoreEntryCount = qint16(d.ScoreEntryCount + 1);
        d.RoundDetails[d.ScoreEntryCount] = {side, text, points, winCard, loseCard};
    }, side, text, points, winCard, loseCard);
}

void AddRoundToScoreboard(qint16 playerPoints, qint16 opponentPoints)
{
    shell::Trap("Scoring:AddRoundToScoreboard", [=] {
        auto& b = Board;
        // The deal after the last one kept must still have a 16-bit number, or the saved
        // scoreboard would not load again.
        if (b.RoundCount >= 32766)
            CV_RAISE(shell::kErrOverflow, "Overflow");
        b.RoundCount = qint16(b.RoundCount + 1);
        // A game longer than the table grows it: every finished deal is kept and saved.
        if (size_t(b.RoundCount) >= b.RoundTable.size())
            b.RoundTable.resize(size_t(b.RoundCount) + 1, RoundRow{});
        auto& row = b.RoundTable[size_t(b.RoundCount)];
        row[1] = b.SkillColumn;
        row[2] = DateCode();
        row[3] = playerPoints;
        row[4] = opponentPoints;
        b.SkillColumn = 0;
        b.PlayerRunningTotal += playerPoints;
        b.OpponentRunningTotal += opponentPoints;
    }, playerPoints, opponentPoints);
}

void SubtractRoundFromScoreboard(qint16 playerPoints, qint16 opponentPoints)
{
    shell::Trap("Scoring:SubtractRoundFromScoreboard", [=] {
        auto& b = Board;
        if (b.RoundCount < 1)
            return;
        b.RoundTable[size_t(b.RoundCount)] = RoundRow{};
        b.PlayerRunningTotal -= playerPoints;
        b.OpponentRunningTotal -= opponentPoints;
        b.RoundCount = qint16(b.RoundCount - 1);
    }, playerPoints, opponentPoints);
}

void AddGameToScoreboard(qint16 gameNumber, qint16 playerTotal, qint16 opponentTotal)
{
    shell::Trap("Scoring:AddGameToScoreboard", [=] {
        auto& b = Board;
        // The game after the last one kept must still have a 16-bit number, or the saved
        // scoreboard would not load again: its last game is the one before the last number.
        if (ReadGameRecordFile().size() >= 32766)
            CV_RAISE(shell::kErrOverflow, "Overflow: no game number is left");
        b.PlayerRunningTotal += playerTotal;
        b.OpponentRunningTotal += opponentTotal;
        // The game is recorded at the highest skill any of its deals was played at.
        qint32 skill = 0;
        for (int r = 1; r <= b.RoundCount; ++r)
            skill = qMax(skill, b.RoundTable[size_t(r)][1]);
        b.SkillColumn = qint16(skill);
        WriteGameRec(playerTotal, opponentTotal);
    }, gameNumber, playerTotal, opponentTotal);
}

void ResetRoundScores()
{
    Board.SkillColumn = 0;
    Board.RoundCount = 0;
    for (int i = 0; i <= game::kHandSlots; ++i)
        game::Deal.SpareListA[i] = game::Deal.SpareListB[i] = 0;
}

void WriteGameRec(qint16 playerPoints, qint16 opponentPoints)
{
    shell::Trap("Scoring:WriteGameRec", [=] {
        const auto& d = game::Deal;
        GameRecord g{d.PackSize, d.DealSeed, Board.SkillColumn, DateCode(), playerPoints, opponentPoints};
        // Games of automatic play can never be replicated.
        if (strategy::Auto.AutoPlayActive) {
            g.Pack = 0;
            g.Seed = 0;
        }
        if (!AppendToFile(game::GameRecordFile(), FormatGameRecord(g)))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
    }, playerPoints, opponentPoints);
}

std::vector<GameRecord> ReadGameRecordFile()
{
    const QString path = game::GameRecordFile();
    if (!QFileInfo::exists(path))
        return {};
    const auto bytes = ReadWholeFile(path, kRecordFileLimit);
    if (!bytes)
        CV_RAISE(shell::kErrFileIO, "Device I/O error");
    auto games = ParseGameRecords(*bytes);
    if (!games)
        CV_RAISE(shell::kErrFileIO, "Input past end of file");
    return *games;
}

qint16 GetPreviousPack()
{
    return shell::Trap("Scoring:GetPreviousPack", []() -> qint16 {
        const auto games = ReadGameRecordFile();
        return games.empty() ? 0 : games.back().Pack;
    });
}

double GetPreviousSeed()
{
    return shell::Trap("Scoring:GetPreviousSeed", []() -> double {
        const auto games = ReadGameRecordFile();
        return games.empty() ? 0 : games.back().Seed;
    });
}

void NewScoreboard(const QString& player)
{
    shell::Trap("Scoring:NewScoreboard", [&] {
        if (!SaveWholeFile(ScoreboardPath(player), FormatSeparator(kPersonStartsCode)))
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
    }, player);
}

bool ScoreSaveOutDated()
{
    return shell::Trap("Scoring:ScoreSaveOutDated", [] {
        const auto& b = Board;
        const auto& d = game::Deal;
        return b.RoundRecordsSaved != d.RoundNumber - 1 || b.GameRecordsSaved != d.GameNumber - 1
               || b.ScoreboardOutdated != 0;
    });
}


} // namespace scores
