#pragma once
// The person's game while a spell plays in their place (the tutorial, AutoPlay, AutoStep): one
// owner keeps the record of what was lent and gives it back however the spell ends.
#include <QString>
#include <QtGlobal>

namespace strategy {

// The spell (kLentTo...) has parked the person's game: from here on it is lent, in memory and in
// the store, so that a run that dies is given back at the next start.
void LendGame(qint16 mode);
// The spell gave the game back itself.
void EndLending();
// The program ends inside the spell (the close box, Exit, a log-out): the person's files are left
// as the spell parked them, the hold file's game becomes the game to resume, and nothing the
// spell holds in memory is saved as the person's. False when nothing was lent.
bool GiveGameBack();
// At start, before the saved game is resumed: a spell that the last run never ended.
void GiveBackLeftGame();

// The store's product value that records a lent game: the spell's number, "|", the person.
inline constexpr char kLentGameValue[] = "LentGame";

} // namespace strategy
