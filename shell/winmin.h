#pragma once
// The notification area and sleeping instead of quitting, as far as the main window's start-up,
// close and resize need them. No notification-area icon is shown yet: sleeping means running on
// in the background with the window hidden, and a second copy's wake request shows it again.

namespace shell {

void SetTrayNID();          // the icon's record: its tip is the main window's caption
void ResizeCheck();         // the icon and the taskbar button for the window's new state
// True when closing the window is to put the program to sleep instead, and the person confirmed
// where a confirmation is asked.
bool SleepExit();
void ExittoTaskbar();       // puts the program to sleep

} // namespace shell
