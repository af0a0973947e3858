#pragma once
// Program-wide values of the score sheet and the scoreboard.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <vector>

namespace scores {

// Rows the score table holds from the start; a game that runs longer grows it, so no finished
// deal is ever dropped.
inline constexpr int kRoundRows = 80;

// One finished deal: columns 1 skill column, 2 date code, 3 the person's points, 4 the
// computer's points (column 0 unused). 32-bit: date codes pass 32767 in 2083.
using RoundRow = std::array<qint32, 5>;

// The player window and the choice of player. PlayerJustSwitched is game::Deal's; the window's
// ModalWindowOpen is window::Main.ModalWindowUp.
struct PlayersState {
    qint16 SwitchFormMode = 0;       // 1 start-up, 3 switch, 5 the computer's skill, 99 rename, 0 AutoPlay
    qint16 SwitchCancelled = 0;      // the window closed without a choice
    qint16 SelectedPlayerIndex = 0;  // the player option last clicked, kept between openings
    QStringList WindowPlayers;       // the players as the window last listed them, option by option
};

struct ScoreboardState {
    qint16 RoundCount = 0;               // deals of the game in progress in the score table
    std::vector<RoundRow> RoundTable = std::vector<RoundRow>(kRoundRows + 1, RoundRow{}); // row 0 unused
    qint16 SkillColumn = 0;
    qint32 PlayerRunningTotal = 0;
    qint32 OpponentRunningTotal = 0;
    qint16 GamesWon = 0;
    qint16 GamesLost = 0;
    qint16 ScoreboardOutdated = 0;
    qint16 GameRecordsSaved = 0;         // game records the last save or read wrote or took
    qint16 RoundRecordsSaved = 0;        // deal records the last save or read wrote or took
    qint16 RoundReplayChosen = 0;        // how the end-of-deal dialog was closed
    qint16 RoundUndoChosen = 0;
    qint16 OnlineReplayChosen = 0;
    qint16 ReturnTurn = 0;
    qint16 ReturnTurnRequest = 0;
    qint16 ScoreDisplayRequest = 0;      // what the score window opens on: 1 the games, 2 the deals
    qint16 TrickReviewActive = 0;        // the end-of-deal window only says "continue" (Review Tricks)
    qint32 EndRoundDialogsShown = 0;
    PlayersState Players;
};

// The score sheet between writes: its font and writing position, and the title it last set.
struct SheetState {
    QFont Font;
    double Y = 0;
    QString Title;
};

// The subsystem's one program-wide instance; Board and Sheet name its parts.
struct ScoresState {
    ScoreboardState Board;
    SheetState Sheet;
};

extern ScoresState Scores;
inline ScoreboardState& Board = Scores.Board;
inline SheetState& Sheet = Scores.Sheet;

} // namespace scores
