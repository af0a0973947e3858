#pragma once
// Program-wide values of the score sheet and the scoreboard.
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
    qint16 ScoreDisplayRequest = 0;      // what the score window opens on: 1 the games, 2 the deals
    qint32 EndRoundDialogsShown = 0;
};

extern ScoreboardState Board;

} // namespace scores
