#pragma once
// Single-instance lock and the wake request between two copies of the program.
#include "platform/windows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace platform {

// Folder for the lock and the wake socket: the user's runtime folder, mode 0700.
QString RuntimeFolder();

enum class LockOutcome {
    Unavailable,    // no lock can be had (folder unwritable or full, the lock path unusable)
    Taken,          // this process now holds the lock
    OtherCopy,      // a live copy of this program holds it
};

// Tries to take the per-user instance lock. A lock left by anything but a live copy of this program
// (empty or garbled by a power cut, a dead process, a pid since reused by another program) is taken over.
LockOutcome TakeInstanceLock(const QString& name);
void ReleaseInstanceLock();
bool HoldsInstanceLock();
// When this process took the lock (the lock file's time); invalid while it holds none.
QDateTime InstanceLockTime();

// The fixed request a second copy sends and the answers of the first copy.
inline constexpr char kWakeRequest[] = "CORVANE-WAKE\n";
inline constexpr char kWakeDone[] = "WOKEN\n";
inline constexpr char kWakeNotReady[] = "STARTING\n";
// A second copy's question for the first copy's top-level windows: one line each, handle, shown
// (1 or 0) and title separated by tabs, then an empty line.
inline constexpr char kWindowsRequest[] = "CORVANE-WINDOWS\n";

// First copy: listens for the wake request. The handler answers true when it woke the window.
bool ListenForWake(const QString& name, std::function<bool()> onWake);
void StopListening();

// Second copy: sends the wake request; returns the first copy's answer, or empty when none came.
QString SendWakeRequest(const QString& name, int timeoutMs = 2000);
// Second copy: the first copy's top-level windows; empty when no copy answers.
QList<TopWindow> RequestRunningWindows(const QString& name, int timeoutMs = 2000);
// The answer to kWindowsRequest read back; lines that are not a window are passed over.
QList<TopWindow> ParseWindowList(const QByteArray& text);

} // namespace platform
