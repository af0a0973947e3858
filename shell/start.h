#pragma once
// Program start: folders, the developer marker file and the single-instance lock.
#include <QString>

namespace shell {

int Main(int argc, char** argv);   // the program's entry point; returns the process exit code
void SetFileLocations();
QString GetSpecialfolder(int csidl);
QString WindowsVersion();
QString GetWindowsSysDir();
bool AppAlreadyRunning();
void SetMutex();
void CloseMutex();
void WakeIfAsleep();

} // namespace shell
