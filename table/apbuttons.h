#pragma once
// The automatic-play controls of the status bar: pause, run, step, stop and the speed.

namespace table {

// A press on control button `button` (1 to 6) of the set on show; mouseButton 1 left, 2 right.
void ProcessAPButton(int button, int mouseButton);

} // namespace table
