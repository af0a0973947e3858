#include "shell/help.h"

#include "cards/files.h"
#include "shell/error.h"
#include "shell/state.h"

namespace shell {

void CheckCanDoHTMLHelp()
{
    Trap("Helpasst:CheckCanDoHTMLHelp", [] {
        App.HtmlHelpAvailable = cards::CardFileExists(App.ProgramFolder + "/" + kHtmlHelpFile) ? -1 : 0;
    });
}

} // namespace shell
