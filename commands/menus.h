#pragma once
// The state of the menu bar as a whole.

namespace commands {

// Greys the menu bar, as every ending does before it closes the windows.
void DisableMenus();

} // namespace commands
