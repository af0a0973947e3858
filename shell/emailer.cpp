#include "shell/emailer.h"

#include "shell/log.h"
#include "shell/state.h"

namespace shell {

// The e-mail window comes with the support e-mail itself; until then the file stays where it
// was written and nothing is sent.
void ShowEmailer()
{
    qCInfo(lcShell) << "e-mail window not available, purpose" << App.EmailerPurpose << App.EmailAttachment;
}

} // namespace shell
