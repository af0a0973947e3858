#pragma once
// The card-size switches that reading the preferences calls: build the sheet at a size, mark it
// in use and save the preferences when they are saved at once.

namespace prefs {

void SwitchToSmallCards(bool redraw);
void SwitchToRegularCards(bool redraw);
void SwitchToLargeCards(bool redraw);
void SwitchToHugeCards(bool redraw);

} // namespace prefs
