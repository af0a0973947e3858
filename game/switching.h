#pragma once
// Changing the player, and switching to a sibling program of the same maker.
#include <QString>

namespace game {

// Mode 100: makes window::Main.PendingPlayerName the current player; 1: the player window.
void ChangePlayers(int mode);
// The switch notice spoken as a sibling program is started.
void SpeakSwitch();
// Starts the sibling program that SwitchTarget names with the player's scoreboard file;
// SwitchTarget goes back to 0 when it cannot be started. Does nothing below 1.
void ExeSwitch();
// The sibling program's display name by SwitchTarget (5 is this program).
QString SiblingTitle(int target);

} // namespace game
