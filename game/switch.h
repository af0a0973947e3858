#pragma once
// Switching to a sibling program when the program ends or goes to sleep: the announcement, and
// the start of the sibling (or raising its window when it already runs).
#include <QString>

namespace game {

// The sibling's program in the program folder when it is there and can be run; empty otherwise.
QString SiblingProgramPath(int target);

// Starts the sibling that commands::Menus.SwitchTarget names with one argument, the player's
// scoreboard file of that program followed by "!SWITCH!"; never through a shell. SwitchTarget
// stays above 0 when the sibling was started or raised, and becomes 0 when that failed.
void ExeSwitch();
// Speaks the switch notice, or a farewell line when no switch is pending.
void SpeakSwitch();

inline constexpr char kSwitchMark[] = "!SWITCH!";

} // namespace game
