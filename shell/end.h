#pragma once
// The end of the program.

namespace shell {

// The ordered last stage of every ending: window position, preference backup, the finishing
// marker, the single-instance lock, timers and windows. Sets EndingRequested as its last step;
// the caller then ends the process. After a fault it returns early with EndingRequested unset.
void EndProgram();

// Shuts the person out of the menus and the main window; acts once.
void CloseAccess();

} // namespace shell
