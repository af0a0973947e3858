#pragma once
// The choice of player: at start-up, a switch to another player, and the end of a rename. The
// choosing itself is done in the player window (scores/switchform.h).
#include <QString>

namespace scores {

inline constexpr char kDefaultPlayer[] = "Player";

// Modes: 1 the start-up choice, 3 a switch, 99 a rename. Sets prefs::Prefs.PlayerName and loads
// the chosen player's scoreboard; a cancelled window leaves everything as it was.
void SwitchPlayers(int mode);

inline constexpr char kChangePlayersCaption[] = "Change Players";
// Closes the box naming what a switch of players could not save: the switch does not go ahead.
inline constexpr char kSwitchRefused[] = "The players were not switched, so nothing is lost.";
inline constexpr char kNameChangedCaption[] = "Named Changed";

} // namespace scores
