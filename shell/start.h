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

// The two pictures the program cannot run without, in the program folder.
inline constexpr char kEssentialCardImages[] = "/cards/images/standard2.bmp";
inline constexpr char kEssentialButtons[] = "/cards/allbutts.wmf";
// Ends the program after a box when an essential picture is missing; true when both are there.
bool CheckInstallOK();

// ---- Finishing the start-up, once the main window's load handler has returned.
inline constexpr char kTesselPackKey[] = "Tessel Pack";
inline constexpr int kAdvisoryDays = 365;

// The start-up notices, the removal of the start log, then the resumed game, the first deal or
// the start button.
void FinishLoading();
// Once a year, and not before a year after the build: offers the update check. True when the
// person asked for it.
bool CheckUpdateAdvisory();
// The build's date code: days from 1 January 1994 to the date the build number writes as yymmdd.
qint32 DateCodeOfBuild();
qint32 DateCodeOfBuild(const QString& build);

} // namespace shell
