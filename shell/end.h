#pragma once
// The end of the program.
#include "shell/unsaved.h"

namespace shell {

// The ordered last stage of every ending: window position, preference backup, the finishing
// marker, the single-instance lock, timers and windows. Sets EndingRequested as its last step;
// the caller then ends the process. After a fault it returns early with EndingRequested unset.
void EndProgram();

// The person's road out: the save-scoreboard question, the confirmation, the game kept for the
// next start, the link closed, the farewell, the clean-exit mark, a sibling program started,
// then EndProgram. Mode 4: the person ends; 999: the forced end after a damaged scoreboard,
// without questions and leaving the saved game as it is. Returns early, with SessionKept set, when the person calls it off.
void EndSession(int mode);

// Ends the process at once: the single-instance lock is released first.
[[noreturn]] void EndProcess(int code);

// Shuts the person out of the menus and the main window; acts once.
void CloseAccess();

} // namespace shell
