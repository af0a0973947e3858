/*
 * Starts outside programs and ends them by process id, turning the outcome into plain numbers.
 * Starts go through Trap, which also gets the command line; ending catches its own faults instead.
 */
#include "shell/programs.h"

#include "online/state.h"
#include "platform/process.h"
#include "shell/error.h"

namespace shell {

qint32 RunProgWait(const QString& program, const QStringList& arguments, bool wait)
{
    return Trap("General:RunProgWait", [&]() -> qint32 {
        const platform::StartResult r = platform::StartProgram(program, arguments, wait);
        if (!r.started)
            return wait ? -1 : 0;
        return r.exitCode;
    }, (program + (arguments.isEmpty() ? QString() : " " + arguments.join(' '))), wait);
}

qint16 EndShelledProcess(qint64 processId)
{
    if (processId == 0)
        return 0;
    qint16 result = 0;
    try {
        const qint32 code = platform::ChildExitCode(processId);
        // A child that already ended with exit code 0 is left alone.
        if (code != 0 && platform::EndChild(processId))
            result = -1;
    } catch (...) {
    }
    // Both marks go down whether or not a child was ended, even after a fault; process id 0 has
    // already returned above and leaves them.
    online::Link.ForumSessionOpen = 0;
    online::Link.HelperLinkOpen = 0;
    return result;
}

} // namespace shell
