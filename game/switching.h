#pragma once
// Switching to a sibling program of the same maker.
#include <QString>

namespace game {

// The switch notice spoken as a sibling program is started.
void SpeakSwitch();
// Starts the sibling program that SwitchTarget names with the player's scoreboard file;
// SwitchTarget goes back to 0 when it cannot be started. Does nothing below 1.
void ExeSwitch();
// The sibling program's display name by SwitchTarget (5 is this program).
QString SiblingTitle(int target);

} // namespace game
