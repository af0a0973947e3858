#pragma once
// What the preference store and the end of the program ask of the menus and toolbar before those
// land: the visibility of the menu items that preferences govern, the game menu's update, the
// toolbar's height and greying the menus.
#include <QtGlobal>

namespace commands {

void CheckGameMenu();
qint32 ToolBarTopOffset();  // pixels of a toolbar at the top, else 0
void DisableMenus();

} // namespace commands
