#pragma once
// What the game flow records on the score sheet and the scoreboard.
#include <QString>
#include <QtGlobal>
#include "scores/records.h"
#include "scores/state.h"

namespace scores {

// Score sheet.
void RedrawScoresheet();
void AddScoreEntry(qint16 side, const QString& text, qint16 points, qint16 winCard, qint16 loseCard);
void CheckScoremasts();

// Scoreboard.
void AddRoundToScoreboard(qint16 playerPoints, qint16 opponentPoints);
void SubtractRoundFromScoreboard(qint16 playerPoints, qint16 opponentPoints);
void AddGameToScoreboard(qint16 gameNumber, qint16 playerTotal, qint16 opponentTotal);
void ResetRoundScores();

// The game-record file and the scoreboard's bookkeeping.
void WriteGameRec(qint16 playerPoints, qint16 opponentPoints);
qint16 GetPreviousPack();   // 0 when no game is recorded
double GetPreviousSeed();
void NewScoreboard(const QString& player);
bool ScoreSaveOutDated();
// The game records of the game-record file, none when it is missing; raises a fault when the
// file cannot be read or holds a broken record.
std::vector<GameRecord> ReadGameRecordFile();

} // namespace scores
