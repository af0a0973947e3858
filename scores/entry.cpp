#include "scores/entry.h"

#include "game/rules.h"
#include "game/state.h"
#include "shell/error.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

namespace scores {

void RedrawScoresheet() {}

void AddScoreEntry(qint16 side, const QString& text, qint16 points, qint16 winCard, qint16 loseCard)
{
    shell::Trap("Scores:AddScoreEntry", [&] {
        auto& d = game::Deal;
        if (d.ScoreEntryCount >= game::kRoundDetails)
            return;
        d.ScoreEntryCount = qint16(d.ScoreEntryCount + 1);
        d.RoundDetails[d.ScoreEntryCount] = {side, text, points, winCard, loseCard};
    }, side, text, points, winCard, loseCard);
}

void CheckScoremasts() {}

void ResetGameTotals() {}

qint32 DateCode()
{
    return qint32(QDate(1994, 1, 1).daysTo(QDate::currentDate()));
}

void AddRoundToScoreboard(qint16 playerPoints, qint16 opponentPoints)
{
    shell::Trap("Scores:AddRoundToScoreboard", [=] {
        auto& b = Board;
        if (b.RoundCount >= kRoundRows)
            return;
        b.RoundCount = qint16(b.RoundCount + 1);
        auto& row = b.RoundTable[b.RoundCount];
        row[1] = b.SkillColumn;
        row[2] = qint16(DateCode());
        row[3] = playerPoints;
        row[4] = opponentPoints;
        b.SkillColumn = 0;
        b.PlayerRunningTotal += playerPoints;
        b.OpponentRunningTotal += opponentPoints;
    }, playerPoints, opponentPoints);
}

void SubtractRoundFromScoreboard(qint16 playerPoints, qint16 opponentPoints)
{
    shell::Trap("Scores:SubtractRoundFromScoreboard", [=] {
        auto& b = Board;
        if (b.RoundCount < 1)
            return;
        for (auto& cell : b.RoundTable[b.RoundCount])
            cell = 0;
        b.PlayerRunningTotal -= playerPoints;
        b.OpponentRunningTotal -= opponentPoints;
        b.RoundCount = qint16(b.RoundCount - 1);
    }, playerPoints, opponentPoints);
}

void AddGameToScoreboard(qint16 gameNumber, qint16 playerTotal, qint16 opponentTotal)
{
    shell::Trap("Scores:AddGameToScoreboard", [=] {
        auto& b = Board;
        b.PlayerRunningTotal += playerTotal;
        b.OpponentRunningTotal += opponentTotal;
        qint16 skill = 0;
        for (int r = 1; r <= b.RoundCount; ++r)
            skill = qMax(skill, b.RoundTable[r][1]);
        b.SkillColumn = skill;

        // The game-record file keeps one line per finished game; a line of -1, -1 ends them.
        QStringList lines;
        QFile file(game::GameRecordFile());
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                const QStringList f = line.split(',');
                if (f.size() >= 2 && f[0].trimmed() == "-1" && f[1].trimmed().toDouble() == -1)
                    break;
                if (!line.trimmed().isEmpty())
                    lines << line;
            }
            file.close();
        }
        lines << QStringLiteral("%1,%2,%3,%4,%5,%6")
                     .arg(game::Deal.PackSize)
                     .arg(QString::number(game::Deal.DealSeed, 'f', 0))
                     .arg(skill)
                     .arg(DateCode())
                     .arg(playerTotal)
                     .arg(opponentTotal);
        lines << "-1,-1,0,0,0,0";
        // The file is replaced whole and only when every byte reached the disk: a full disk or a
        // crash leaves the games recorded before, and the failure is reported.
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toUtf8() + "\n";
        QSaveFile out(game::GameRecordFile());
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()
            || out.error() != QFileDevice::NoError) {
            out.cancelWriting();
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
        }
        if (!out.commit())
            CV_RAISE(shell::kErrFileIO, "Device I/O error");
    }, gameNumber, playerTotal, opponentTotal);
}

void ResetRoundScores()
{
    Board.SkillColumn = 0;
    Board.RoundCount = 0;
}

void ShowEndRoundDialog()
{
    ++Board.EndRoundDialogsShown;
}


void SaveScoreboard(int mode)
{
    shell::Trap("Scores:SaveScoreboard", [] {}, mode);
}

} // namespace scores
