#pragma once
// Choosing the player at start. The player-switching window comes with the players' own work;
// until then the start takes the last player, or the default player "Player".

namespace scores {

inline constexpr char kDefaultPlayer[] = "Player";

// Mode 1: the choice at start-up. Sets prefs::Prefs.PlayerName.
void SwitchPlayers(int mode);

} // namespace scores
