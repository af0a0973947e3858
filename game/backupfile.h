#pragma once
// The turn and game backup files: the whole deal, one value a line, in format version 5. This is
// the text form alone; writing and reading them into the live game is in game/backup.h.
#include "game/state.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace game {

inline constexpr qint16 kBackupVersion = 5;
// A backup file larger than this is not one the program wrote.
inline constexpr qint64 kBackupFileLimit = 256 * 1024;
inline constexpr int kSpareSlots = 70;

// Results of reading a backup.
inline constexpr qint16 kBackupRestored = 0;
inline constexpr qint16 kBackupOtherVersion = 1;
inline constexpr qint16 kBackupCorrupt = 2;
inline constexpr qint16 kBackupOtherGame = 3;
inline constexpr qint16 kBackupNoDeal = 4;

// What the person is told when no turn file can be put back.
inline constexpr char kTurnDataNotFound[] = "Turn data not found!";

// The name in the turn files' names: the player's, or a spell's own while it borrows the game.
QString TurnFilesOwner();

// Mode 1 the game file (.cvk, data folder), 3 the hold file (.cvktmp), 4 the offline copy
// (.cvkoff), 5 the turn file of `turn` in "Turn Data" (all in the maker folder but the game file).
QString BackupFileName(int mode, qint16 turn);

// The lines of the file for the deal `d`. Raises a subscript fault for a count beyond its table.
QByteArray FormatBackup(const DealState& d);

// Reads the file's values into `into`: 0 when all were read, 1 another version, 2 a value
// missing, not a number, a hand slot of 0, a count beyond its table or data after the end, 3 a
// game or deal number other than `into`'s. Checks only what the reading itself needs.
qint16 ParseBackup(const QByteArray& bytes, DealState& into);

// Both hands and the played cards add up to at most one slot and no stock card is due.
bool HoldsNoDeal(const DealState& d);

// Every value a deal on the table can hold: card codes, the whole pack in the stock, no card
// twice in the hands and the played cards, sides, suits, phases and flags. `fault` says which.
bool BackupValuesSound(const DealState& d, QString* fault = nullptr);

} // namespace game
