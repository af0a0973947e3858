#include "shell/help.h"

#include "shell/error.h"
#include "shell/log.h"

namespace shell {

void ShowHelp(const QString& topic)
{
    Trap("Helpasst:ShowHelp", [&] {
        // The program has no help pages and no help viewer yet: a request is noted in the log
        // and the caller goes on as it would with the help window open beside it.
        qCDebug(lcShell) << "help asked for topic" << topic << "- no help pages installed";
    }, topic);
}

} // namespace shell
