#pragma once
// The commands that act on the current player's preferences as a whole.

namespace commands {

void clickmenuSafeRestore(); // the preferences saved before a run in safe mode come back
void ClickMenuResetReg();    // every preference back to its default
void clickmenuspeechtrain(); // the speech engine's recognition training

} // namespace commands
