#pragma once
// What the game flow records on the score sheet and the scoreboard, and the end-of-deal dialog.
// The score sheet and the scoreboard window are not drawn yet; the records are kept.
#include <QString>
#include <QtGlobal>

namespace scores {

inline constexpr int kRoundRows = 80;

struct ScoreboardState {
    qint16 RoundCount = 0;               // deals of the game in progress in the score table
    qint16 RoundTable[kRoundRows + 1][5] = {}; // columns: 1 skill, 2 date code, 3 the person, 4 the computer
    qint16 SkillColumn = 0;
    qint32 PlayerRunningTotal = 0;
    qint32 OpponentRunningTotal = 0;
    qint16 GamesWon = 0;
    qint16 GamesLost = 0;
    qint16 ScoreboardOutdated = 0;
    qint16 RoundReplayChosen = 0;        // how the end-of-deal dialog was closed
    qint16 RoundUndoChosen = 0;
    qint16 OnlineReplayChosen = 0;
    qint16 ReturnTurn = 0;
    qint32 EndRoundDialogsShown = 0;
};

extern ScoreboardState Board;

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
qint32 DateCode(); // days since 1 January 1994

// The end-of-deal dialog; sets the Replay, Undo and Disconnect choices. It closes with OK
// until the dialog window exists.
void ShowEndRoundDialog();

} // namespace scores
