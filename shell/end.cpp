#include "shell/end.h"

#include "shell/error.h"
#include "shell/start.h"
#include "shell/state.h"

namespace shell {

void EndProgram()
{
    Trap("General:EndProgram", [] {
        App.ProgramEnding = -1;
        CloseMutex();
    });
    App.EndingRequested = -1;
}

} // namespace shell
