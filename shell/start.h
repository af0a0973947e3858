#pragma once
// Program start: the developer marker file, the single-instance lock and the main window.
#include "platform/instance.h"

#include <QString>

namespace shell {

inline constexpr char kNoLockMessage[] =
    "Corvane Duel could not check whether another copy of it is already running.\n\n"
    "If another copy is open, the two may overwrite each other's settings and scores.";

int Main(int argc, char** argv);   // the program's entry point; returns the process exit code
// Fills every door upward with the program's own operations; the main window does it as it is made.
void FillNeighbours();
// Tells the person, in a box, of a program folder that cannot be made or written in.
void ReportUnusableFolders();
// Tells the person, once a run, that the store could not be written.
void ReportSaveFailure();
// True only when a live copy holds the lock; when no lock can be had it says so and answers false.
bool AppAlreadyRunning();
platform::LockOutcome SetMutex();
void CloseMutex();
void WakeIfAsleep();

} // namespace shell
