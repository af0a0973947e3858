#pragma once
// Starting and ending outside programs. A program is always a file and a list of arguments,
// never one command line, so a blank in a folder name cannot split it.
#include <QString>
#include <QStringList>

namespace platform {

inline constexpr qint32 kStillActive = 259;

struct StartResult {
    bool started = false;
    qint64 pid = 0;
    qint32 exitCode = 0; // the exit code, or kStillActive while the program runs
};

// Starts the program; with wait, blocks (without pumping events) until it ends.
StartResult StartProgram(const QString& program, const QStringList& arguments, bool wait);

// Exit code of a child started here: kStillActive while it runs; -1 when it is not ours. A child is
// freed once it has been seen to end, so its exit code is told once and then it is no longer ours.
qint32 ChildExitCode(qint64 pid);

// Ends a child that this program started and that still runs; true when it was ended.
// A process id that is not one of our running children is left alone.
bool EndChild(qint64 pid);

// Programs started without waiting whose process objects are still kept (running, or ended and
// not yet freed).
int ChildrenHeld();

// Gives the system back the memory this process's heap holds free: the pictures and files a
// start reads and lets go leave it much larger than what stays in use.
void ReleaseFreeMemory();

} // namespace platform
