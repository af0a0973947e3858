/*
 * Wraps the platform's lookup and launch calls in Trap, and lets LaunchText combine them, with a
 * message box when no reader is found.
 */
#include "shell/launch.h"

#include "platform/launch.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"

namespace shell {

QString CanRunFile(const QString& file)
{
    return Trap("General:CanRunFile", [&] { return platform::FindExecutable(file); }, file);
}

qint32 LaunchFile(const QString& file)
{
    return Trap("General:LaunchFile", [&] { return qint32(platform::ShellExecute(file)); }, file);
}

bool LaunchText(const QString& file)
{
    try {
        // CanRunFile traps its own faults and then returns an empty string, so a failed lookup
        // also ends in the message.
        if (!CanRunFile(file).isEmpty())
            LaunchFile(file);
        else
            ShowMessage("Cannot locate associated reader for txt files.", 2, "OK", "", "", "", 1,
                        QString(kProductName) + " - Cannot Display TXT File");
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace shell
