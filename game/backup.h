#pragma once
// Writing the deal to a turn or game backup file and putting it back.
#include <QStringList>
#include <QtGlobal>

namespace game {

// Mode 1 the game file, 2 a dump appended to the diagnostic file, 3 the hold file, 4 the offline
// copy, 5 the turn file of the turn the person is to play. Never changes the game on the table.
void WriteBackup(int mode);
// The game file (mode 1) written at the end of the program: false, with no error report, when it
// could not be written, so the end can tell the person what it could not keep.
bool KeepBackup();
// Mode 1 (or any but 3 to 5), 3, 4 or 5 (turn ReturnTurn). 0 restored; 1 another version;
// 2 missing, unreadable or corrupt; 3 another game or deal; 4 no deal in it. Nothing of the
// file reaches the game unless the result is 0.
qint16 ReadBackup(int mode);
// Brings the game file and the scoreboard file up to the game on the table, as the closing would
// leave them, when the player keeps games: called each time the person is to play, so a run that
// ends without its closing (killed, power lost) leaves the game for the next start to resume.
// A failure is only logged: the closing's own save still reports it.
void KeepGameInProgress();
// The entries of the return dialog's list. Turns: every earlier turn of the deal that has its
// turn file, the latest first (empty when none has). Deals: the deal in progress down to 1.
QStringList LoadTurnReturns();
QStringList LoadRoundReturns();
// Deletes the player's turn files that no longer belong to the deal being played.
void CleanupTurnBackups();

} // namespace game
