#pragma once
// What the game flow records on the score sheet and the scoreboard, and the end-of-deal dialog.
// The score sheet and the scoreboard window are not drawn yet; the records are kept.
#include <QString>
#include <QtGlobal>
#include "scores/state.h"

namespace scores {

// Score sheet.
void RedrawScoresheet();
void AddScoreEntry(qint16 side, const QString& text, qint16 points, qint16 winCard, qint16 loseCard);
void CheckScoremasts();
void ResetGameTotals();

// Scoreboard.
void AddRoundToScoreboard(qint16 playerPoints, qint16 opponentPoints);
void SubtractRoundFromScoreboard(qint16 playerPoints, qint16 opponentPoints);
void AddGameToScoreboard(qint16 gameNumber, qint16 playerTotal, qint16 opponentTotal);
void ResetRoundScores();
// Saves the player's scoreboard file. The file's format comes with the scoreboard window; until
// then nothing is written and the scoreboard stays marked as not saved.
void SaveScoreboard(int mode);
qint32 DateCode(); // days since 1 January 1994

// The end-of-deal dialog; sets the Replay, Undo and Disconnect choices. It closes with OK
// until the dialog window exists.
void ShowEndRoundDialog();

} // namespace scores
