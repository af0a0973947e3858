#pragma once
// What the preference store and the end of the program ask of the menus and toolbar before those
// land: the visibility of the menu items that preferences govern, the game menu's update, the
// toolbar's height and greying the menus.
#include <QtGlobal>

namespace commands {

// Whether each menu item that reading the preferences governs is shown (to join the menus' state).
struct PrefMenuItems {
    bool menusaferestore = false;   // "&Restore Pre-"Safe Mode" Preferences"
    bool menuTerminate = false;     // "Ter&minate"
    bool menuenabletoolbar = true;  // "Hide &Toolbar"
    bool menuReturnTurn = true;     // "Undo &Previous Turn"
};

extern PrefMenuItems MenuItems;

void CheckGameMenu();
qint32 ToolBarTopOffset();  // pixels of a toolbar at the top, else 0
void DisableMenus();

} // namespace commands
