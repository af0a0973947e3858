#pragma once
// Honours: points for playing the top trumps, under the full and partial honours rules.
namespace strategy {

// Runs after every card played, once the card stands in PlayedCards and the side's live count
// is lowered; PlayStatus 5 means the computer played it.
void CheckHonors();

// Works both honours counts out again from the cards played in the deal, for after a restore:
// neither the undo copy nor the backups hold them.
void RecountHonors();

} // namespace strategy
