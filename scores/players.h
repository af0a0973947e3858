#pragma once
// Choosing the player at start. The player-switching window comes with the players' own work;
// until then the start takes the last player, or the default player "Player".

namespace scores {

inline constexpr char kDefaultPlayer[] = "Player";

// Mode 1: the choice at start-up. Sets prefs::Prefs.PlayerName. Mode 3, a change of player,
// needs the player window to choose in; without it the change is cancelled (SwitchCancelled).
void SwitchPlayers(int mode);

} // namespace scores
