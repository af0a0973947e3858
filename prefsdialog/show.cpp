#include "prefsdialog/show.h"

#include "prefsdialog/state.h"
#include "shell/log.h"

namespace prefsdialog {

// The window and its panels come with the Preferences window itself; until then the page asked
// for stays chosen for it.
void ShowConfig(const std::function<void(QWidget& window)>& /*place*/)
{
    qCInfo(lcPrefsDialog) << "preferences window not available, page" << PrefDialog.PrefSection;
}

} // namespace prefsdialog
