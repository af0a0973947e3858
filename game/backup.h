#pragma once
// Writing the deal to a turn or game backup file and putting it back.
#include <QStringList>
#include <QtGlobal>

namespace game {

// Mode 1 the game file, 2 a dump appended to the diagnostic file, 3 the hold file, 4 the offline
// copy, 5 the turn file of the turn the person is to play. Never changes the game on the table.
void WriteBackup(int mode);
// Mode 1 (or any but 3 to 5), 3, 4 or 5 (turn ReturnTurn). 0 restored; 1 another version;
// 2 missing, unreadable or corrupt; 3 another game or deal; 4 no deal in it. Nothing of the
// file reaches the game unless the result is 0.
qint16 ReadBackup(int mode);
// The entries of the return dialog's list. Turns: every earlier turn of the deal that has its
// turn file, the latest first (empty when none has). Deals: the deal in progress down to 1.
QStringList LoadTurnReturns();
QStringList LoadRoundReturns();
// Deletes the player's turn files that no longer belong to the deal being played.
void CleanupTurnBackups();

} // namespace game
