#pragma once
// Program start: the developer marker file, the single-instance lock and the main window.
#include <QString>

namespace shell {

int Main(int argc, char** argv);   // the program's entry point; returns the process exit code
// Fills every door upward with the program's own operations; the main window does it as it is made.
void FillNeighbours();
// Tells the person, in a box, of a program folder that cannot be made or written in.
void ReportUnusableFolders();
bool AppAlreadyRunning();
void SetMutex();
void CloseMutex();
void WakeIfAsleep();

} // namespace shell
