#include "commands/assist.h"

#include "commands/state.h"
#include "prefsdialog/state.h"
#include "shell/bell.h"
#include "shell/error.h"

namespace commands {

void ClickmenuConfigure()
{
    shell::Trap("Menus:ClickmenuConfigure", [] {
        if (Menus.MenuBusy) {
            shell::SoundBell();
            return;
        }
        // Each opening starts with neither the colour-depth warning nor the opening steps done.
        // The window itself is not built yet: the page chosen waits in PrefSection and
        // PrefStartNode for it.
        prefsdialog::PrefDialog.PrefDialogShown[0] = 0;
        prefsdialog::PrefDialog.PrefDialogShown[1] = 0;
    });
}

} // namespace commands
