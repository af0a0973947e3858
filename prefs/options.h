#pragma once
// Reading all preferences of the current player (and bringing the program into line with them)
// and saving all of them.
namespace prefs {

void ReadOptions();
void SaveOptions();

} // namespace prefs
