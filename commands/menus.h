#pragma once
// The state of the menu bar as a whole.

namespace commands {

// Greys the menu bar, as every ending does before it closes the windows.
void DisableMenus();
// The menu bar usable again after DisableMenus.
void EnableMenus();

} // namespace commands
