#pragma once
// The hall of fame: the record scores and margins of every player's finished games.
#include <QString>

namespace scores {

// The hall of fame's text from the scoreboard files of the data folder; empty when no player has
// finished a game. Raises a fault when a file cannot be read.
QString HallOfFameText();
// Reads, speaks and shows it in the program's message box.
void ShowHOF();

inline constexpr char kFameCaption[] = "Hall Of Fame";

} // namespace scores
