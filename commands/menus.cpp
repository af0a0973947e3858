#include "commands/menus.h"

#include "commands/state.h"
#include "shell/error.h"
#include "window/mainform.h"

#include <QMenuBar>

namespace commands {

void DisableMenus()
{
    shell::Trap("Mainmenu:DisableMenus", [] {
        Menus.MenusDisabled = -1;
        if (window::MainForm* w = window::MainWindow())
            if (QMenuBar* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
                bar->setEnabled(false);
    });
}

void EnableMenus()
{
    shell::Trap("Mainmenu:EnableMenus", [] {
        Menus.MenusDisabled = 0;
        if (window::MainForm* w = window::MainWindow())
            if (QMenuBar* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
                bar->setEnabled(true);
    });
}

} // namespace commands
