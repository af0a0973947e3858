#include "commands/menus.h"

#include "commands/state.h"
#include "platform/folders.h"
#include "prefs/state.h"
#include "scores/players.h"
#include "shell/error.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QDesktopServices>
#include <QMenuBar>
#include <QUrl>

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

// ---- Start-up and ending entries (least forms until the menu bar and toolbar exist).

void SetPlayerMenu()
{
    // No Player menu exists yet to carry the player's name; the window title does not change.
    shell::Trap("Mainmenu:SetPlayerMenu", [] {});
}

void DownloadAdmin(int mode)
{
    shell::Trap("Admin:DownloadAdmin", [mode] {
        // The update check keeps what it fetches here; the installers it lists come with it.
        if (mode == 1)
            platform::MakeFolder(shell::App.MakerFolder + "/Downloads");
    }, mode);
}

void ShowSiblingEntry(int index)
{
    shell::Trap("Mainmenu:ShowSiblingEntry", [index] {
        if (index < 1 || index > kSiblingCount)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        Menus.Entries.SiblingShown[index] = true;
        Menus.Entries.dumdum111 = true;
    }, index);
}

bool SiblingEntryShown(int index)
{
    return index >= 1 && index <= kSiblingCount && Menus.Entries.SiblingShown[index];
}

void LoadToolBar()
{
    // The toolbar's buttons come with the toolbar itself; until then there is nothing to load.
    shell::Trap("Toolbar:LoadToolBar", [] {});
}

void ShowToolbar()
{
    shell::Trap("Toolbar:ShowToolbar", [] { Menus.Entries.ToolbarShown = true; });
}

void RecoverBar()
{
    // A toolbar that is not drawn has no layout to restore.
    shell::Trap("Toolbar:RecoverBar", [] {});
}

void StartMenusEnabled(bool enabled)
{
    shell::Trap("Mainmenu:StartMenusEnabled", [enabled] { Menus.Entries.StartCommandsEnabled = enabled; },
                enabled);
}

void ClickmenuQuit()
{
    shell::Trap("Mainmenu:clickmenuQuit", [] {
        QMainWindow* w = window::MainWindow();
        if (!w)
            return;
        // A hidden start, or a person who chose to sleep instead of quitting: with no
        // notification-area icon yet the program sleeps in the background, and a second copy's
        // wake request brings the window back.
        if (window::Main.StartHiddenMode || prefs::Prefs.ExitMode) {
            w->hide();
            return;
        }
        w->close();
    });
}

void ClickMenuUpdate()
{
    // The update check reads the latest build from the maker's site; until it exists the
    // person is shown the site itself.
    shell::Trap("Admin:ClickMenuUpdate", [] { QDesktopServices::openUrl(QUrl(shell::kHomePage)); });
}

void ClickmenuChangeName()
{
    shell::Trap("Player:clickmenuchangename", [] { scores::SwitchPlayers(99); });
}

void ClickmenuHomePage()
{
    shell::Trap("Helpmenu:ClickmenuHomePage", [] { QDesktopServices::openUrl(QUrl(shell::kHomePage)); });
}

void ShowSpeechRecCheckEntry()
{
    shell::Trap("Mainmenu:ShowSpeechRecCheckEntry", [] {
        Menus.Entries.menuspreccheck = true;
        Menus.Entries.dumspeechin = true;
    });
}

} // namespace commands
